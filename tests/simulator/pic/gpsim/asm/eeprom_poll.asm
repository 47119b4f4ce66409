; Data EEPROM writes polled as the data sheets poll them, with loops of 4
; (CLRWDT, BTFSC, GOTO), 6 and 7 cycles a pass, at two crystals and with the
; watchdog on and off; WREN stays set from the first write to the last, so
; the later writes start with WREN already set.  The write time differs
; (gpsim takes a few cycles, the chip and the emulation about 4 ms), so the
; state is compared once every write is done and the program waits at
; "done".  With the watchdog on, each write starts right after CLRWDT and
; the 6- and 7-cycle polls do not clear it: a write must end before the
; watchdog's period.  Before "done" the prescaler goes to the watchdog
; (1:128), so neither times out while the end state is compared.
;@ chips 16F628 16F877
;@ crystals 4000000 20000000
;@ variants - WATCHDOG
;@ cycles 400000
;@ eeprom 0x00-0x04 -- the program file presets bytes 0 to 4, the program writes 1 to 3

        include "chip.inc"

; Starts the write of value to EEPROM byte addr (WREN already set).
eestart macro   addr, value
        eedata
        movlw   addr
        movwf   EEADR
        movlw   value
        movwf   EEDATA
        eecon
        clrwdt
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
        endm

        org     0
        eecon
        ifdef   FAMILY_877
        bcf     EECON1,EEPGD
        endif
        bsf     EECON1,WREN

        eestart 0x01, 0xA5
poll4   clrwdt                  ; 4 cycles a pass
        btfsc   EECON1,WR
        goto    poll4

        eestart 0x02, 0x3C
poll6   nop                     ; 6 cycles a pass
        nop
        nop
        btfsc   EECON1,WR
        goto    poll6

        eestart 0x03, 0x00
poll7   nop                     ; 7 cycles a pass
        nop
        nop
        nop
        btfsc   EECON1,WR
        goto    poll7

        movf    EECON1,w        ; WR clear, WREN still set
        bank0
        movwf   0x20
        movf    EEIF_REG,w
        andlw   1 << EEIF_BIT
        movwf   0x21
        ; read the written bytes back
        eedata
        movlw   0x02
        movwf   EEADR
        eecon
        bsf     EECON1,RD
        eedata
        movf    EEDATA,w
        bank0
        movwf   0x22
        ; the watchdog gets the prescaler at 1:128
        clrwdt
        bank1
        movlw   b'10001111'
        movwf   OPTION_REG
        bank0
        clrwdt
done    goto    done

        org     0x2100
        de      0x11, 0x22, 0x33, 0x44, 0x55
        end
