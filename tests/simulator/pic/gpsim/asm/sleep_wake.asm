; Wake-ups from SLEEP by an interrupt source whose enable bits are set,
; whatever GIE is (the data sheets' section on wake-up from SLEEP): with GIE
; clear the program goes on after SLEEP; with GIE set the instruction after
; SLEEP runs and then the interrupt vector.  Either way TO stays set and PD
; is clear (the interrupt wake-up line of the STATUS reset table: uuu1 0uuu).
; A square wave on RB0, RB4 (and T1CKI on the 16F87x) brings the edges:
; first INT with GIE clear, then INT with GIE set, then an RB port change,
; then on the 16F87x a TMR1 overflow counted from T1CKI asynchronously,
; which goes on during the sleep.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ clock@16F627,16F628 RB0 RB4 2000
;@ clock@16F873,16F874,16F876,16F877 RB0 RB4 RC0 2000
;@ crystals 4000000
;@ cycles 20000

        include "chip.inc"

after   equ     0x70            ; counts the instruction after the second SLEEP
ints    equ     0x71
w_save  equ     0x72

        org     0
        goto    start
        org     4
        movwf   w_save
        incf    ints,f
        movf    after,w         ; how often the instruction after SLEEP ran
        movwf   0x24
        bcf     INTCON,INTF
        movf    w_save,w
        retfie

start   clrf    after
        clrf    ints
        bsf     STATUS,RP0
        movlw   b'11011000'     ; INTEDG: INT on rising edges
        movwf   OPTION_REG
        bcf     STATUS,RP0
        ; INT with GIE clear: on after SLEEP
        movlw   b'00010000'     ; INTE
        movwf   INTCON
        sleep
        movf    STATUS,w
        andlw   0x18
        movwf   0x20
        movf    ints,w
        movwf   0x21
        movf    INTCON,w
        andlw   0x02            ; INTF woke it
        movwf   0x22
        ; INT with GIE set: the instruction after SLEEP, then the vector
        bcf     INTCON,INTF
        bsf     INTCON,GIE
        sleep
        incf    after,f
        movf    STATUS,w
        andlw   0x18
        movwf   0x23
        movf    ints,w
        movwf   0x25
        ; RB port change with GIE clear
        clrf    INTCON
        movf    PORTB,w         ; the change is against this read
        bsf     INTCON,RBIE
        sleep
        movf    INTCON,w
        andlw   0x01            ; RBIF woke it
        movwf   0x26
        movf    STATUS,w
        andlw   0x18
        movwf   0x27
        clrf    INTCON
        ifdef   FAMILY_877
        ; TMR1 counting T1CKI without synchronisation: three rising edges
        ; to the overflow, which wakes the chip
        movlw   0xFF
        movwf   TMR1H
        movlw   0xFD
        movwf   TMR1L
        bcf     PIR1,TMR1IF
        bsf     STATUS,RP0
        bsf     PIE1,TMR1IE
        bcf     STATUS,RP0
        bsf     INTCON,PEIE
        movlw   b'00000111'     ; on, external clock, not synchronised
        movwf   T1CON
        sleep
        movf    PIR1,w
        andlw   0x01            ; TMR1IF woke it
        movwf   0x28
        movf    TMR1H,w
        movwf   0x29
        clrf    INTCON
        clrf    T1CON
        endif
        clrw
        addlw   0
done    goto    done
        end
