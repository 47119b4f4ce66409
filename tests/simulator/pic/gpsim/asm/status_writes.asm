; Writes to STATUS itself: MOVWF and CLRF on the flags, BSF/BCF,
; arithmetic with STATUS as destination where every flag comes from the
; instruction, and bank and IRP changes through plain writes.  TO and PD
; are dropped from every stored copy (status_to_pd.asm is about them, and
; about the instructions whose flags the result's bits must not reach,
; where gpsim is not the judge).
;@ chips 16F628 16F877
;@ cycles 2 4 8 16 32 64 100 150

        include "chip.inc"

; Stores STATUS without TO and PD (nibbles swapped) at dst
st      macro   dst
        swapf   STATUS,w
        andlw   0x7E            ; TO and PD, swapped to bits 0 and 7
        movwf   dst
        endm

        org     0
        movlw   0x1F
        movwf   STATUS          ; MOVWF writes all three flags
        st      0x20
        movlw   0x18
        movwf   STATUS
        st      0x21
        clrf    STATUS          ; CLRF: Z set after the clear
        st      0x22
        bsf     STATUS,DC
        bsf     STATUS,C
        st      0x23
        bcf     STATUS,Z
        bcf     STATUS,DC
        st      0x24
        movlw   0x1A            ; DC and C, no Z
        movwf   STATUS
        movlw   0x00
        iorlw   0x00            ; Z set, C and DC kept
        st      0x25
        ; arithmetic into STATUS: the flags from the instruction, the
        ; bank bits from the result
        movlw   0x18
        movwf   STATUS
        movlw   0x01
        addwf   STATUS,f
        st      0x29
        movlw   0x1C
        movwf   STATUS
        movlw   0x04
        xorwf   STATUS,f        ; 0x18: Z of XORWF clear
        st      0x2A
        clrf    STATUS
        movlw   0x38            ; bank 1 through a plain write
        movwf   STATUS
        movlw   0x99
        movwf   0x20            ; 0xA0
        movlw   0x58            ; bank 2
        movwf   STATUS
        movlw   0x55
        movwf   0x70            ; shared row
        ifdef   FAMILY_877
        movwf   0x10            ; 0x110: general-purpose RAM on the 16F87x
        endif
        movlw   0x98            ; IRP: FSR reaches banks 2 and 3
        movwf   STATUS
        movlw   0x20
        movwf   FSR
        movlw   0x77
        movwf   INDF            ; 0x120, or 0x20 on the 16F873/874
        movlw   0xD9            ; IRP, bank 2, C
        movwf   STATUS
        swapf   STATUS,f        ; 0x9D: bank 0, Z, C, IRP kept
        st      0x26
        movf    INDF,w          ; 0x120 still
        movwf   0x27
        clrf    STATUS
        clrw
        addlw   0
done    goto    done
        end
