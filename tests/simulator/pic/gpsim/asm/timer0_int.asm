; Timer0 overflow interrupts (prescaler 1:4) with context saving, while the
; main loop counts; the handler stops them after 24 interrupts.
;@ chips 16F628 16F877
;@ cycles 2 10 20 500 1000 26000 30000
; The emulation's prescaler keeps its count from power-on (it starts at 0,
; so the first count event already advances TMR0) while the chip's starts
; cleared: with 1:4 the overflows come a couple of cycles earlier, and the
; main loop may have made one pass less or more at an interrupt.  After
; the first interrupt only the results are compared, once both wait at
; "done", with that slack.
;@ near 0x21 1 -- main passes: prescaler phase
;@ near 0x23-0x3C 1 -- main passes seen by each interrupt: prescaler phase
; gpsim runs the instruction of the overflow's cycle before the entry, the
; chip after the return (interrupt_latency.asm), so W at the last entry
; differs:
;@ mask 0x70 -- W when the last interrupt came

        include "chip.inc"

w_save  equ     0x70            ; shared row: any bank at entry
s_save  equ     0x71
ticks   equ     0x20
mainlo  equ     0x21
mainhi  equ     0x22
seen    equ     0x23            ; main-loop count seen at each interrupt
        ; 0x24-0x3B: one byte per interrupt

        org     0
        goto    start
        org     4
        movwf   w_save
        swapf   STATUS,w
        movwf   s_save
        bank0
        bcf     INTCON,T0IF
        movf    ticks,w
        addlw   0x24
        movwf   FSR
        movf    mainlo,w
        movwf   INDF            ; where the main loop was
        incf    ticks,f
        movlw   24
        subwf   ticks,w
        btfsc   STATUS,Z
        bcf     INTCON,T0IE     ; enough: no further interrupts
        swapf   s_save,w
        movwf   STATUS
        swapf   w_save,f
        swapf   w_save,w
        retfie

start   clrf    ticks
        clrf    mainlo
        clrf    mainhi
        bank1
        movlw   b'11010001'     ; T0CS = 0, PSA = 0, 1:4
        movwf   OPTION_REG
        bank0
        movlw   b'10100000'     ; GIE, T0IE
        movwf   INTCON
loop    incf    mainlo,f
        btfsc   STATUS,Z
        incf    mainhi,f
        movlw   0x55            ; some work with W and the flags, saved by
        addwf   mainlo,w        ; the handler
        movwf   0x3C
        rrf     0x3D,f
        btfss   INTCON,T0IE
        goto    finish
        goto    loop
finish  movf    mainlo,w
        movwf   seen
        movlw   0               ; flags and W independent of the count
        addlw   0
done    goto    done
        end
