; SSP as SPI master on the 16F87x: three transfers at Fosc/4, Fosc/16 and
; Fosc/64 with SSPIF polled, SDI held high, the received byte read back.
;@ chips 16F877 16F876
;@ cycles 2 10 20 5000 6000
; Unconnected inputs read 1 in the emulation; in gpsim a pull-up on SDI.
;@ gpsim module library libgpsim_modules
;@ gpsim module load pullup pu_sdi
;@ gpsim node sdi
;@ gpsim attach sdi pu_sdi.pin portc4
; The emulation's master runs 8 clock pulses one SPI period apart and sets
; SSPIF two cycles after the last one; the chip's (and gpsim's) own clock
; phase and flag timing differ by a few cycles, so each wait (4-cycle
; passes) may be one pass apart.  The received bytes must agree (all ones:
; the order in which bits go out cannot be seen without a wire to SDI).
;@ near 0x20 0x22 0x24 0x78 1 -- SSPIF wait passes: clock phase and flag timing

        include "chip.inc"

cnt     equ     0x78

xfer    macro   sspm, value, dst
        local   w
        clrf    SSPCON
        movlw   0x20 | sspm     ; SSPEN, master mode sspm
        movwf   SSPCON
        bcf     PIR1,SSPIF
        clrf    cnt
        movlw   value
        movwf   SSPBUF
w       incf    cnt,f
        btfss   PIR1,SSPIF
        goto    w
        movf    cnt,w
        movwf   dst
        movf    SSPBUF,w
        movwf   dst+1
        endm

        org     0
        bank1
        movlw   b'11010111'     ; SCK (RC3) and SDO (RC5) outputs, SDI input
        movwf   TRISC
        clrf    SSPSTAT
        bank0
        xfer    0, 0xA5, 0x20
        xfer    1, 0x3C, 0x22
        xfer    2, 0x81, 0x24
        clrf    SSPCON
        clrw
        addlw   0
done    goto    done
        end
