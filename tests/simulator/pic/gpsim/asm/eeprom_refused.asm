; A data EEPROM write needs WREN set: the sequence 55h, AAh to EECON2 and
; WR set with WREN clear writes nothing and leaves WR clear, and the next
; full sequence with WREN set writes its byte (DS30292, the "Writing to the
; EEPROM Data Memory" section of the data EEPROM chapter: the sequence is
; needed for each byte, and WREN enables writes; DS40300, the write
; section of its data EEPROM chapter).  EEPROM byte 5 (0x15 from the
; program file) takes 0x5A after the refused sequence.  A write completes after 4 ms of the chip's clock,
; gpsim's after a few cycles: only the start and the end, both at "done",
; are compared.  gpsim writes the byte too, but shows WR set in EECON1
; after the refused sequence.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 2 12 30000 40000
;@ eeprom 0x00-0x07 -- byte 5 written by the second sequence, its neighbours untouched (gpsim agrees)
;@ expect 0x20=0x00 -- EECON1 after the refused sequence: WR not set
;@ expect 0x21=0x00 -- EECON1 after the write: WR clear again, WREN cleared by the program

        include "chip.inc"

        org     0
        eedata
        movlw   0x05
        movwf   EEADR
        movlw   0x5A
        movwf   EEDATA
        eecon
        ifdef FAMILY_877
        bcf     EECON1,EEPGD
        endif
        bcf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR       ; refused: WREN is clear
        movf    EECON1,w
        bank0
        movwf   0x20
        eecon
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR       ; written: WREN set
        btfsc   EECON1,WR
        goto    $-1
        bcf     EECON1,WREN
        movf    EECON1,w
        bank0
        movwf   0x21
done    goto    done

        org     0x2100          ; the data EEPROM's first bytes
        de      0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17
        end
