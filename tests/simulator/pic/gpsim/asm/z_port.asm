; The zero flag of register forms whose destination is a port: Z follows
; the computed value, not the port read back; DECFSZ and INCFSZ on a port
; skip on the computed value.  PORTB is all outputs.
;@ chips 16F628 16F877
;@ cycles 2 20 60 200

        include "chip.inc"

; op PORTB,f from PORTB = start with W = wval; the flags go to dst.
zcase   macro   op, start, wval, dst
        movlw   start
        movwf   PORTB
        movlw   wval
        op      PORTB,f
        keepst  dst
        endm

        org     0
        bank1
        clrf    TRISB
        bank0
        zcase   xorwf, 0x11, 0x11, 0x20
        zcase   xorwf, 0x11, 0x10, 0x21
        zcase   andwf, 0xF0, 0x0F, 0x22
        zcase   iorwf, 0x00, 0x00, 0x23
        zcase   movf, 0x00, 0x55, 0x24
        zcase   movf, 0x80, 0x55, 0x25
        zcase   comf, 0xFF, 0x00, 0x26
        zcase   incf, 0xFF, 0x00, 0x27
        zcase   decf, 0x01, 0x00, 0x28
        zcase   decf, 0x00, 0x00, 0x29
        movf    PORTB,w
        movwf   0x2A
        ; count skips
        clrf    0x2B
        movlw   0x01
        movwf   PORTB
        decfsz  PORTB,f
        incf    0x2B,f          ; skipped: the result is 0
        movlw   0xFF
        movwf   PORTB
        incfsz  PORTB,f
        incf    0x2B,f          ; skipped
        movlw   0x05
        movwf   PORTB
        decfsz  PORTB,f
        incf    0x2B,f          ; not skipped
        movf    PORTB,w
        movwf   0x2C
done    goto    done
        end
