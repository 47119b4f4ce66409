; ALU instructions and their C, DC and Z flags on chosen border values.
; Each step leaves its result and the flags in two registers from 0x20 on.
;@ chips 16F628 16F877 16F627 16F873 16F874 16F876
;@ cycles 2 3 10 25 60 120 200 300 400 500 700

        include "chip.inc"

opa     equ     0x7D
opb     equ     0x7C

; op WF: a in f, b in W, result to d, store f/W and flags
rec     macro
        movwf   INDF            ; result in W
        swapf   STATUS,w        ; flags before INCF changes Z
        incf    FSR,f
        movwf   INDF
        incf    FSR,f
        endm

wf      macro   op, av, bv, dest
        movlw   av
        movwf   opa
        movlw   bv
        op      opa,dest
        if dest == 1
        swapf   opa,w           ; keeps the flags
        endif
        rec
        endm

wfk     macro   op, av, bv      ; flags of the f form without a later MOVF
        movlw   av
        movwf   opa
        movlw   bv
        op      opa,f
        keepst  opb
        movf    opa,w
        movwf   INDF
        incf    FSR,f
        movf    opb,w
        movwf   INDF
        incf    FSR,f
        endm

lit     macro   op, wv, k
        movlw   wv
        op      k
        rec
        endm

        org     0
        movlw   0x20
        movwf   FSR
        bcf     STATUS,IRP
        ; additions
        lit     addlw, 0xFF, 0x01
        lit     addlw, 0x0F, 0x01
        lit     addlw, 0x80, 0x80
        lit     addlw, 0x00, 0x00
        lit     addlw, 0x7F, 0x01
        wfk     addwf, 0x88, 0x88
        wfk     addwf, 0x08, 0x08
        wf      addwf, 0x12, 0x34, 0
        ; subtractions (f - W, k - W)
        wfk     subwf, 0x10, 0x01
        wfk     subwf, 0x00, 0x00
        wfk     subwf, 0x00, 0x01
        wfk     subwf, 0x05, 0x05
        wf      subwf, 0x80, 0x7F, 0
        lit     sublw, 0x01, 0x10
        lit     sublw, 0x10, 0x01
        lit     sublw, 0x00, 0x00
        lit     sublw, 0xFF, 0x00
        ; logic
        lit     andlw, 0xF0, 0x0F
        lit     iorlw, 0x00, 0x00
        lit     xorlw, 0xAA, 0xAA
        lit     xorlw, 0xAA, 0x55
        wfk     andwf, 0xF3, 0x3F
        wfk     iorwf, 0x00, 0x00
        wfk     xorwf, 0x5A, 0xFF
        wf      iorwf, 0x01, 0x80, 0
        ; unary
        wfk     comf, 0xFF, 0
        wfk     comf, 0x0F, 0
        wfk     incf, 0xFF, 0
        wfk     decf, 0x01, 0
        wfk     decf, 0x00, 0
        wf      incf, 0x7F, 0, 0
        wfk     swapf, 0xA5, 0
        wfk     movf, 0x00, 0x55
        wf      movf, 0x80, 0x00, 0
        ; rotates through carry
        bsf     STATUS,C
        wfk     rrf, 0x01, 0
        bcf     STATUS,C
        wfk     rrf, 0x01, 0
        bsf     STATUS,C
        wfk     rlf, 0x80, 0
        bcf     STATUS,C
        wfk     rlf, 0x40, 0
        bsf     STATUS,C
        wf      rlf, 0x00, 0, 0
        ; clears
        movlw   0x33
        movwf   opa
        clrf    opa
        keepst  opb
        clrw
        rec
        movf    opb,w
        movwf   INDF
        ; a 16-bit add with carry propagation, as compilers emit it
        movlw   0xF0
        movwf   0x78
        movlw   0x01
        movwf   0x79
        movlw   0x20
        addwf   0x78,f
        btfsc   STATUS,C
        incf    0x79,f
        movlw   0xFF
        addwf   0x79,f
        keepst  0x7A
done    goto    done
        end
