; Timer1 from the instruction clock: direct reads, a preset close to
; overflow, TMR1IF polled, then TMR1 interrupts with the 1:8 prescaler.
;@ chips 16F628 16F877
;@ cycles 2 8 12 16 20 24 30 40 300 2000 9000 17000 20000 40000
; gpsim runs the instruction of an interrupt's flag cycle before the entry,
; the chip after the return (interrupt_latency.asm), a cycle more for the
; main code per interrupt; the counts during the interrupt phase are chosen
; where the wait loop w2 is the same pass in both (11000, for one, catches
; them in different instructions).

        include "chip.inc"

cnt     equ     0x30
ticks   equ     0x31

        org     0
        goto    start
        org     4
        bcf     PIR1,TMR1IF
        incf    ticks,f
        movlw   0xFF            ; next overflow in 256 x 8 cycles
        movwf   TMR1H
        retfie

start   clrf    TMR1L
        clrf    TMR1H
        movlw   b'00000001'     ; 1:1, internal clock, on
        movwf   T1CON
        movf    TMR1L,w         ; readings while it runs
        movwf   0x20
        movf    TMR1L,w
        movwf   0x21
        movf    TMR1H,w
        movwf   0x22
        ; stopped timer keeps its value
        bcf     T1CON,TMR1ON
        movf    TMR1L,w
        movwf   0x23
        nop
        movf    TMR1L,w
        movwf   0x24
        ; preset 0xFFF0 and poll the overflow
        movlw   0xFF
        movwf   TMR1H
        movlw   0xF0
        movwf   TMR1L
        bcf     PIR1,TMR1IF
        bsf     T1CON,TMR1ON
        clrf    cnt
w1      incf    cnt,f
        btfss   PIR1,TMR1IF
        goto    w1
        movf    TMR1H,w
        movwf   0x25
        bcf     T1CON,TMR1ON
        movf    TMR1L,w
        movwf   0x26
        ; interrupts, prescaler 1:8
        clrf    ticks
        clrf    TMR1L
        movlw   0xFF
        movwf   TMR1H
        bcf     PIR1,TMR1IF
        bank1
        bsf     PIE1,TMR1IE
        bank0
        movlw   b'11000000'     ; GIE, PEIE
        movwf   INTCON
        movlw   b'00110001'     ; 1:8, on
        movwf   T1CON
w2      movlw   8
        subwf   ticks,w
        btfss   STATUS,C
        goto    w2
        clrf    INTCON
        bcf     T1CON,TMR1ON
        movf    TMR1H,w
        movwf   0x27
done    goto    done
        end
