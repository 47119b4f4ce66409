; RA4's output driver is open-drain (DS40300 section 5.1 PORTA and TRISA,
; the RA4/T0CKI/CMP2 pin's block diagram; DS30292 section 3.1 PORTA and
; TRISA, the RA4/T0CKI pin's block diagram): with TRISA4 clear and its
; latch at 0 it pulls the pin low, at 1 it lets go of it, and PORTA reads
; the pin as the net has it.  RB5 is wired to RA4; the net has a pull-up
; (an input pin of the emulation shows one; gpsim's pull-up module).  RB5
; driving low, RB5 driving high, nothing but the pull-up, RA4 pulling low
; (RB5 an input reads it), released again, and T0CKI counting the net's
; rising edges, made by RB5 with RA4 released and by RA4 itself.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ net RB5 RA4
;@ gpsim module library libgpsim_modules
;@ gpsim module load pullup pu_net
;@ gpsim attach wire0 pu_net.pin
;@ cycles 2 12 20 30 45 60 90 120
;@ expect 0x20=0 0x21=0x10 0x22=0x10 0x23=0 -- RA4 released reads the net, pulling low reads 0 (gpsim agrees)
;@ expect 0x24=0 0x25=0x20 -- RB5 reads the net RA4 pulls low and lets go (gpsim agrees)
;@ expect 0x26=3 0x27=5 0x28=0x10 -- T0CKI counts the net's rising edges (gpsim agrees)

        include "chip.inc"

rd      macro   port, bits, dst
        movf    port,w
        andlw   bits
        movwf   dst
        endm

        org     0
        bank1
        movlw   b'10101000'     ; no pull-ups, T0CS (T0CKI) rising, prescaler to the watchdog
        movwf   OPTION_REG
        bcf     TRISA,4         ; RA4 an output
        movlw   b'11011111'     ; RB5 an output
        movwf   TRISB
        bank0
        bsf     PORTA,4         ; released
        bcf     PORTB,5         ; RB5 pulls the net low
        nop
        rd      PORTA, 0x10, 0x20       ; 0
        bsf     PORTB,5
        nop
        rd      PORTA, 0x10, 0x21       ; 0x10
        bank1
        bsf     TRISB,5         ; only the pull-up
        bank0
        nop
        rd      PORTA, 0x10, 0x22       ; 0x10
        bcf     PORTA,4         ; RA4 pulls the net low
        nop
        rd      PORTA, 0x10, 0x23       ; 0
        rd      PORTB, 0x20, 0x24       ; RB5 reads the low net: 0
        bsf     PORTA,4
        nop
        rd      PORTB, 0x20, 0x25       ; 0x20
        ; RA4 released, RB5 makes three rising edges on T0CKI
        clrf    TMR0
        bank1
        bcf     TRISB,5
        bank0
        bcf     PORTB,5
        bsf     PORTB,5
        bcf     PORTB,5
        bsf     PORTB,5
        bcf     PORTB,5
        bsf     PORTB,5
        nop
        nop
        movf    TMR0,w
        movwf   0x26            ; 3
        ; RB5 an input again: RA4 makes two edges through the pull-up
        bank1
        bsf     TRISB,5
        bank0
        bcf     PORTA,4
        bsf     PORTA,4
        bcf     PORTA,4
        bsf     PORTA,4
        nop
        nop
        movf    TMR0,w
        movwf   0x27            ; 5
        ; RA4 an input: nothing drives the net but the pull-up
        bank1
        bsf     TRISA,4
        bank0
        bcf     PORTA,4
        nop
        rd      PORTA, 0x10, 0x28       ; 0x10
        clrw
        addlw   0
done    goto    done
        end
