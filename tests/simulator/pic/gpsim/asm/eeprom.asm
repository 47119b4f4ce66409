; Data EEPROM: bytes preset by the program file read back, three bytes
; written with the unlock sequence (WR polled, EEIF checked), a broken
; sequence that must change nothing.
;@ chips 16F628 16F877
;@ cycles 2 12 40 900000 1000000
; A write completes after 4 ms of the chip's clock, gpsim's after a few
; cycles.  Only the start and the end, when both wait at "done", are
; compared.
;@ eeprom 0x00-0x7F -- the program file presets all 128 bytes
; After the broken unlock sequence gpsim keeps WR set without writing and
; then ignores RD, so its last two reads return the stale EEDATA; the chip
; does not start the write.  The EEPROM dump still shows that nothing was
; written in either.
;@ mask 0x27 0x28 -- reads after the broken sequence (gpsim leaves WR set)

        include "chip.inc"

        ifdef   FAMILY_628
eebank  macro
        bank1
        endm
        else
eebank  macro                   ; EEADR/EEDATA in bank 2, EECON1/2 in bank 3
        bank2
        endm
        endif

; Reads EEPROM byte addr into register dst (bank 0)
eeread  macro   addr, dst
        eebank
        movlw   addr
        movwf   EEADR
        ifdef   FAMILY_877
        bank3
        bcf     EECON1,EEPGD
        endif
        bsf     EECON1,RD
        eebank
        movf    EEDATA,w
        bank0
        movwf   dst
        endm

; Writes value to EEPROM byte addr, waits for WR to clear; EEIF to flag
eewrite macro   addr, value, flag
        eebank
        movlw   addr
        movwf   EEADR
        movlw   value
        movwf   EEDATA
        ifdef   FAMILY_877
        bank3
        bcf     EECON1,EEPGD
        endif
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
        btfsc   EECON1,WR
        goto    $-1
        bcf     EECON1,WREN
        bank0
        movf    EEIF_REG,w      ; EEIF is set by the completed write
        andlw   1 << EEIF_BIT
        movwf   flag
        bcf     EEIF_REG,EEIF_BIT
        endm

        org     0
        eeread  0x00, 0x20
        eeread  0x03, 0x21
        eeread  0x07, 0x22
        eewrite 0x10, 0x5A, 0x60
        eewrite 0x20, 0x00, 0x61
        eewrite 0x7F, 0xC3, 0x62
        eeread  0x10, 0x23
        eeread  0x20, 0x24
        eeread  0x7F, 0x25
        ; overwrite a preset byte
        eewrite 0x01, 0x99, 0x63
        eeread  0x01, 0x26
        ; broken unlock sequence: 0x55, 0xAB
        eebank
        movlw   0x21
        movwf   EEADR
        movlw   0x77
        movwf   EEDATA
        ifdef   FAMILY_877
        bank3
        bcf     EECON1,EEPGD
        endif
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAB
        movwf   EECON2
        bsf     EECON1,WR
        bcf     EECON1,WREN
        bank0
        movlw   0
        movwf   0x30
wt      decfsz  0x30,f          ; give a started write time to show
        goto    wt
        eeread  0x21, 0x27
        eeread  0x02, 0x28
        clrw
        addlw   0
done    goto    done

        org     0x2100              ; every byte preset, so both start alike
        de      0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0xC7, 0xF0, 0x5F, 0xDD, 0x86, 0x43, 0xB6, 0x99
        de      0xD4, 0x0B, 0x60, 0xE9, 0xB1, 0x03, 0xC2, 0x89, 0x67, 0x2F, 0x17, 0x12, 0xA1, 0xBA, 0x7A, 0xAF
        de      0x83, 0x8F, 0x76, 0xAD, 0xAD, 0x60, 0xE3, 0x5C, 0x7D, 0x67, 0x4C, 0xED, 0xD1, 0x13, 0x94, 0xBB
        de      0xD7, 0x8B, 0x29, 0xC5, 0x16, 0x38, 0x27, 0x67, 0xA5, 0x74, 0x05, 0x16, 0x10, 0x38, 0x76, 0xD0
        de      0xDC, 0xBC, 0x49, 0xFD, 0x9E, 0x0E, 0x94, 0xAD, 0x9B, 0x02, 0x7E, 0xED, 0x3A, 0xA7, 0xA7, 0x1F
        de      0xFE, 0x97, 0x2A, 0x18, 0xCE, 0x88, 0xF4, 0xDD, 0xA6, 0x0C, 0x4A, 0xD9, 0x92, 0xC8, 0xB1, 0x0E
        de      0xD7, 0xBC, 0x37, 0xAD, 0xE4, 0xCE, 0x3C, 0x92, 0x5B, 0xEF, 0xE5, 0x28, 0x3A, 0x9C, 0xB9, 0xC3
        de      0x20, 0x46, 0x57, 0x41, 0xD6, 0x3B, 0x02, 0xD9, 0x42, 0xFA, 0xEE, 0x35, 0x1A, 0x56, 0x61, 0x44
        end
