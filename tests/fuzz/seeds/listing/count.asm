; Counts in 0x20 and mirrors the count on PORTB.
        list    p=16f628a
        include "p16f628a.inc"
        __config _WDT_OFF & _LVP_OFF & _INTOSC_OSC_NOCLKOUT

        org     0
        bsf     STATUS, RP0
        clrf    TRISB
        bcf     STATUS, RP0
        clrf    0x20
loop    incf    0x20, f
        movf    0x20, w
        movwf   PORTB
        goto    loop
        end
