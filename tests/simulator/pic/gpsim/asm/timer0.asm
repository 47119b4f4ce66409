; Timer0 from the instruction clock, without interrupts: read directly,
; then with the prescaler at 1:2 and 1:8, overflow flag polled.
;@ chips 16F628 16F877
;@ cycles 3 6 9 12 15 20 15000 20000
; The emulation sets T0IF in the timer step at the start of the overflow
; cycle, so an instruction in that cycle already sees it; on the chip (and
; in gpsim) the flag shows a cycle or more later.  Polling loops therefore
; leave up to one pass (3 cycles in w1) earlier, and only the waits' results
; are compared, with that slack, once both wait at "done".
;@ near 0x23 3 -- w1 may end one 3-cycle pass earlier (flag timing)
; The prescaler keeps its count when OPTION changes its rate (the chip's
; ripple counter takes a new tap), so the first wait after a change may be a
; pass or two apart; the wait in steady state at 1:2 (0x25) must agree.
;@ near 0x24 2 -- first period after a prescaler change
;@ near 0x26 2 -- first period after a prescaler change
; After the change from 1:2 to 1:8 gpsim holds TMR0 for a hundred cycles or
; more, where the chip's prescaler counts on (timer0_prescaler_rate.asm), so
; the 1:8 overflows fall at another place of the 8-cycle wait loop and a
; wait there may count one pass more:
;@ near 0x27 0x30 1 -- a 1:8 period's passes
;@ near 0x28 8 -- TMR0 read at the end: same prescaler phase

        include "chip.inc"

cnt     equ     0x30
n       equ     0x31

        org     0
        bank1
        movlw   b'11011000'     ; T0CS = 0, PSA = 1: every cycle
        movwf   OPTION_REG
        bank0
        movf    TMR0,w          ; readings a few cycles apart
        movwf   0x20
        nop
        movf    TMR0,w
        movwf   0x21
        incf    TMR0,w          ; read-modify without a write
        movwf   0x22
        ; wait for the first overflow
w1      btfss   INTCON,T0IF
        goto    w1
        movf    TMR0,w
        movwf   0x23
        bcf     INTCON,T0IF
        ; prescaler 1:2 (PS = 0), counted overflows
        bank1
        movlw   b'11010000'
        movwf   OPTION_REG
        bank0
        call    measure
        movwf   0x24
        call    measure
        movwf   0x25
        ; prescaler 1:8 (PS = 2)
        bank1
        movlw   b'11010010'
        movwf   OPTION_REG
        bank0
        call    measure
        movwf   0x26
        call    measure
        movwf   0x27
        movf    TMR0,w
        movwf   0x28
done    goto    done

; Counts 8-cycle passes until T0IF is set; W = passes (16 bits in n:cnt, W low)
measure clrf    cnt
        clrf    n
m1      incf    cnt,f
        btfsc   STATUS,Z
        incf    n,f
        nop
        nop
        btfss   INTCON,T0IF
        goto    m1
        bcf     INTCON,T0IF
        movf    n,w
        movwf   0x29
        movf    cnt,w
        return
        end
