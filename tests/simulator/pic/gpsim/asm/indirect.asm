; Indirect addressing through FSR/INDF with IRP over every RAM bank, the
; shared top rows, and a checksum read back through the other bank bits.
;@ chips 16F628 16F877 16F873 16F627 16F874 16F876
;@ cycles 3 20 100 400 1000 2000 3000 4000 6000 8000 12000

        include "chip.inc"

sum     equ     0x70            ; shared row (and sumh): reachable from every bank
sumh    equ     0x73
cnt     equ     0x71
val     equ     0x72

; Fills count bytes from address addr (9 bits) with val, val+3, ...
fillb   macro   addr, count
        bcf     STATUS,IRP
        if      addr & 0x100
        bsf     STATUS,IRP
        endif
        movlw   low (addr)
        movwf   FSR
        movlw   count
        movwf   cnt
        call    fill_loop
        endm

; Adds count bytes from addr into sum
check   macro   addr, count
        bcf     STATUS,IRP
        if      addr & 0x100
        bsf     STATUS,IRP
        endif
        movlw   low (addr)
        movwf   FSR
        movlw   count
        movwf   cnt
        call    sum_loop
        endm

        org     0
        goto    start
fill_loop
        movf    val,w
        movwf   INDF
        movlw   3
        addwf   val,f
        incf    FSR,f
        decfsz  cnt,f
        goto    fill_loop
        return
sum_loop
        movf    INDF,w
        addwf   sum,f
        btfsc   STATUS,C
        incf    sumh,f
        incf    FSR,f
        decfsz  cnt,f
        goto    sum_loop
        return

start   movlw   0x11
        movwf   val
        clrf    sum
        clrf    sumh
        fillb   0x20, 0x50      ; bank 0 below the shared row
        fillb   0xA0, 0x50      ; bank 1
        ifdef   FAMILY_628
        fillb   0x120, 0x30     ; bank 2 (16F62x: 48 bytes)
        else
        ifdef   __16F876
        fillb   0x110, 0x60
        fillb   0x190, 0x60
        endif
        ifdef   __16F877
        fillb   0x110, 0x60     ; bank 2 and 3 of the 16F876/877
        fillb   0x190, 0x60
        endif
        endif
        check   0x20, 0x50
        check   0xA0, 0x50
        ifdef   FAMILY_628
        check   0x120, 0x30
        else
        ifdef   __16F876
        check   0x110, 0x60
        check   0x190, 0x60
        endif
        ifdef   __16F877
        check   0x110, 0x60
        check   0x190, 0x60
        endif
        endif
        ; the shared row through every bank: 0xF0 (bank 1) is 0x70 on
        ; all but the 16F873/874; 0x1F0 via IRP as well
        movlw   0x5A
        movwf   0x7A
        bsf     STATUS,IRP
        movlw   0xFA
        movwf   FSR
        incf    INDF,f          ; 0x1FA
        bcf     STATUS,IRP
        movf    INDF,w          ; 0xFA
        movwf   0x7B
        ; FSR pointing at a special register: STATUS and FSR itself
        movlw   0x04
        movwf   FSR
        movf    INDF,w          ; reads FSR = 4
        movwf   0x7C
        movlw   0x03
        movwf   FSR
        bsf     INDF,C          ; sets the carry through INDF
        rlf     0x7D,f          ; and shows it
        ; INDF through FSR = 0 reads 0
        clrf    FSR
        movf    INDF,w
        movwf   0x7E
        ; a pointer loop that walks down with DECF
        movlw   0x2F
        movwf   FSR
        movlw   8
        movwf   cnt
down    clrf    INDF
        decf    FSR,f
        decfsz  cnt,f
        goto    down
done    goto    done
        end
