; TO and PD cannot be written, and an instruction that has STATUS as its
; destination and affects Z, DC or C writes only the other bits of its
; result: those three follow the instruction's own flag logic (the data
; sheets' note below the STATUS register, and its example CLRF STATUS ->
; 000u u1uu).  Each line stores STATUS as read after one such write.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 120
; gpsim keeps TO and PD, but it writes the whole result into Z, DC and C
; and only then applies the instruction's flags, so DC and C (and Z where
; the instruction leaves it alone) take bits of the result; the data
; sheet's note decides these:
;@ expect 0x21=0x1D -- CLRF: Z set, C kept as the note's example shows
;@ expect 0x24=0x1B -- INCF: result 0x1C, Z from the logic (0), DC and C kept
;@ expect 0x25=0x99 -- RRF: IRP from the result, C from the rotate, Z and DC kept
;@ expect 0x26=0x18 -- DECF: result 0x17, Z from the logic, DC and C kept
;@ expect 0x2A=0xF8 -- COMF: banks from the result 0xE7, Z from the logic, DC and C kept
;@ expect 0x2D=0x18 -- IORWF: result 0x1F, Z from the logic, DC and C kept

        include "chip.inc"

        org     0
        movf    STATUS,w        ; power-on: TO and PD set
        movwf   0x20
        bsf     STATUS,C
        clrf    STATUS          ; Z set, C kept: 0x1D
        movf    STATUS,w
        movwf   0x21
        movlw   0x00
        movwf   STATUS          ; MOVWF writes Z, DC and C, not TO and PD
        movf    STATUS,w
        movwf   0x22
        bcf     STATUS,NOT_TO
        bcf     STATUS,NOT_PD
        movf    STATUS,w
        movwf   0x23
        movlw   0x1B            ; DC and C set
        movwf   STATUS
        incf    STATUS,f
        movf    STATUS,w
        movwf   0x24
        movlw   0x19            ; C set
        movwf   STATUS
        rrf     STATUS,f
        movf    STATUS,w
        movwf   0x25
        movlw   0x18
        movwf   STATUS
        decf    STATUS,f
        movf    STATUS,w
        movwf   0x26
        movlw   0xE8            ; bank 3 through a plain write
        movwf   STATUS
        movlw   0x07
        andwf   STATUS,f        ; result 0: Z set, back in bank 0
        movf    STATUS,w
        movwf   0x27
        movlw   0xE8
        addwf   STATUS,f        ; 0x18 + 0xE8: Z, DC and C from the sum
        movf    STATUS,w
        movwf   0x28
        movlw   0x19
        movwf   STATUS
        swapf   STATUS,f        ; no flags: all but TO and PD written
        movf    STATUS,w
        movwf   0x29
        movlw   0x18
        movwf   STATUS
        comf    STATUS,f        ; bank 3 again
        movf    STATUS,w
        clrf    STATUS
        movwf   0x2A
        movlw   0x18
        subwf   STATUS,f        ; 0x18 - 0x18
        movf    STATUS,w
        movwf   0x2B
        movlw   0x1D            ; Z and C set
        movwf   STATUS
        movf    STATUS,f        ; Z from the value read
        movf    STATUS,w
        movwf   0x2C
        movlw   0x18
        movwf   STATUS
        movlw   0x07
        iorwf   STATUS,f
        movf    STATUS,w
        movwf   0x2D
        clrf    STATUS
        clrw
        addlw   0
done    goto    done
        end
