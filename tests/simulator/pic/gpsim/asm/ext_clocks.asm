; An output pin wired to the timers' clock inputs and to the interrupt
; pins: RB3 drives T0CKI (RA4), the TMR1 clock input (RB6 on the 628, RC0
; on the 87x), RB0/INT and RB4.  The program toggles RB3 and counts TMR0,
; TMR1, INTF and RBIF.  gpsim's 16F628 does not count TMR1 from RB6, so
; TMR1 is compared on the 87x only.  TMR1 is switched on with its clock
; high, so that its first edge is a falling one: gpsim also counts a first
; rising edge, which the chip does not (timer1_first_edge.asm).
;@ chips 16F628 16F877
;@ wire@16F627,16F628 RB3 RA4 RB6 RB0 RB4
;@ wire@16F873,16F874,16F876,16F877 RB3 RA4 RC0 RB0 RB4
;@ cycles 2 41 42 103 1001 3000

        include "chip.inc"

        org     0
        bank1
        movlw   b'01101000'     ; pull-ups, INTEDG, T0CS (RA4) rising, prescaler to the watchdog
        movwf   OPTION_REG
        movlw   b'11110111'     ; RB3 an output
        movwf   TRISB
        bank0
        movlw   b'00001000'     ; RB3 high
        movwf   PORTB
        movlw   b'00000111'     ; TMR1 on, external clock, not synchronised
        movwf   T1CON
        clrf    TMR0
        clrf    TMR1L
        clrf    TMR1H
        movf    PORTB,w
        clrf    INTCON
loop    bsf     PORTB,3
        nop
        bcf     PORTB,3
        incf    0x20,f
        btfsc   INTCON,INTF
        incf    0x21,f
        bcf     INTCON,INTF
        movf    PORTB,w
        btfsc   INTCON,RBIF
        incf    0x22,f
        bcf     INTCON,RBIF
        movf    TMR0,w
        movwf   0x23
        ifdef   FAMILY_877
        movf    TMR1L,w
        movwf   0x24
        endif
        goto    loop
        end
