; The SPI master with SDO wired back to SDI: every byte sent comes back in
; SSPBUF.
;@ chips 16F877 16F876
;@ wire RC5 RC4
;@ cycles 2 100 300 1000

        include "chip.inc"

xfer    macro   value, dst
        local   w
        movlw   value
        movwf   SSPBUF
w       btfss   PIR1,SSPIF
        goto    w
        bcf     PIR1,SSPIF
        movf    SSPBUF,w
        movwf   dst
        endm

        org     0
        bank1
        movlw   b'11010111'     ; SCK and SDO outputs, SDI an input
        movwf   TRISC
        clrf    SSPSTAT
        bank0
        movlw   b'00100001'     ; SSPEN, master at Fosc/16
        movwf   SSPCON
        xfer    0xA5, 0x20
        xfer    0x3C, 0x21
        xfer    0x00, 0x22
        xfer    0xFF, 0x23
done    goto    done
        end
