; Program memory read and write through EECON1 on the 16F87x: words read
; from a table, one word written (a RETLW that is then called, so the
; decoded program must follow the write), and read back.
;@ chips 16F877 16F876 16F873
;@ cycles 2 10 20 30 300000 350000
; The write stalls the chip for 4 ms of its clock; gpsim takes its own
; write time.  Only the start and the end, when both wait at "done", are
; compared.

        include "chip.inc"

target  equ     0x0F00          ; word written by the program

; Reads program word addr into dst (high), dst+1 (low)
pread   macro   addr, dst
        bank2
        movlw   high (addr)
        movwf   EEADRH
        movlw   low (addr)
        movwf   EEADR
        bank3
        bsf     EECON1,EEPGD
        bsf     EECON1,RD
        nop
        nop
        bank2
        movf    EEDATH,w
        bank0
        movwf   dst
        bank2
        movf    EEDATA,w
        bank0
        movwf   dst+1
        endm

        org     0
        pread   table, 0x20
        pread   table+1, 0x22
        pread   table+2, 0x24
        pread   target, 0x26    ; erased: 0x3FFF
        pread   0x0000, 0x28    ; the first word of this program
        ; the RETLW at target, called before the write, returns 0xFF
        ; (0x3FFF decodes as ADDLW 0xFF: it falls through to the next word)
        ; so it is not called here; write RETLW 0x5A there
        bank2
        movlw   high target
        movwf   EEADRH
        movlw   low target
        movwf   EEADR
        movlw   0x34            ; RETLW 0x5A = 0x345A
        movwf   EEDATH
        movlw   0x5A
        movwf   EEDATA
        bank3
        bsf     EECON1,EEPGD
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
        nop
        nop
        bcf     EECON1,WREN
        movf    EECON1,w        ; WR cleared by the completed write
        bank0
        andlw   0x02
        movwf   0x2A
        btfsc   PIR2,EEIF
        bsf     0x2A,7
        bcf     PIR2,EEIF
        pread   target, 0x2B
        movlw   high target
        movwf   PCLATH
        call    target
        clrf    PCLATH
        movwf   0x2D            ; 0x5A from the new instruction
        clrw
        addlw   0
done    goto    done

table   dw      0x3FFF, 0x0000, 0x2ABC

        org     target
        dw      0x3FFF
        end
