; The demo of scripts/run: a PIC16F628 (4 MHz crystal) blinks two LEDs of
; an LED bar. RB0 toggles after every delay and RB1 with every second change
; of RB0. The delay is long in chip time (some seconds) so that both LEDs
; visibly blink while the simulator runs many times faster than the chip.
        #include <p16f628a.inc>
        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _HS_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON

        cblock  0x20
          count1
          count2
          count3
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
        btfsc   changes, 0
        goto    wait
        movlw   0x02
        xorwf   PORTB, f        ; toggle RB1
wait:
        call    delay
        goto    loop

; DELAY_STEPS x 256 x 256 turns of the inner loop.
DELAY_STEPS equ 60
delay:
        movlw   DELAY_STEPS
        movwf   count1
outer:
        clrf    count2
middle:
        clrf    count3
inner:
        decfsz  count3, f
        goto    inner
        decfsz  count2, f
        goto    middle
        decfsz  count1, f
        goto    outer
        return

        end
