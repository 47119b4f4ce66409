; Blinks an LED on RB0 of a PIC16F628 (4 MHz crystal): RB0 toggles about
; every 38 ms; RB1 toggles with every fourth change of RB0.
        #include <p16f628a.inc>
        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _HS_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON

        cblock  0x20
          count1
          count2
          changes
        endc

        org     0
        goto    start

start:
        movlw   0x07
        movwf   CMCON           ; comparators off: port A is digital
        bsf     STATUS, RP0
        clrf    TRISB           ; port B all outputs
        bcf     STATUS, RP0
        clrf    PORTB
        clrf    changes
loop:
        movlw   0x01
        xorwf   PORTB, f        ; toggle RB0
        incf    changes, f
        movf    changes, w
        andlw   0x03
        btfss   STATUS, Z
        goto    wait
        movlw   0x02
        xorwf   PORTB, f        ; toggle RB1
wait:
        call    delay
        goto    loop

; About 50 x 256 x 3 instruction cycles.
delay:
        movlw   50
        movwf   count1
outer:
        clrf    count2
inner:
        decfsz  count2, f
        goto    inner
        decfsz  count1, f
        goto    outer
        return

        end
