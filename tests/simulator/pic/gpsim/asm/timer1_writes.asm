; TMR1 on the instruction clock around register writes (the data sheets'
; Timer1 section: a write of TMR1H or TMR1L clears the prescaler, a T1CON
; write does not), and TMR1IF at the overflow from 0xFFFF.  Every read is
; two cycles after the one before it.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 30 200
; gpsim reads TMR1L wrong after a write of TMR1H (0x08 where 0x40 was
; written); the prescaler rule above decides those reads:
;@ expect 0x2E=0x40 0x2F=0x40 0x30=0x40 0x31=0x40 0x32=0x41 -- TMR1L after CLRF TMR1H at 1:8

        include "chip.inc"

rd      macro   reg, dst        ; two cycles
        movf    reg,w
        movwf   dst
        endm

        org     0
        ; 1:1: CLRF TMR1L while it counts
        movlw   b'00000001'
        movwf   T1CON
        nop
        nop
        clrf    TMR1L
        rd      TMR1L, 0x20
        rd      TMR1L, 0x21
        rd      TMR1L, 0x22
        ; 1:8 from the running prescaler, then CLRF TMR1L starts it again
        movlw   b'00110001'
        movwf   T1CON
        rd      TMR1L, 0x23
        clrf    TMR1L
        rd      TMR1L, 0x24
        rd      TMR1L, 0x25
        rd      TMR1L, 0x26
        rd      TMR1L, 0x27
        rd      TMR1L, 0x28
        rd      TMR1L, 0x29
        ; a T1CON write three cycles after CLRF TMR1L keeps the prescaler's count
        clrf    TMR1L
        movlw   b'00110001'
        nop
        movwf   T1CON
        rd      TMR1L, 0x2A
        rd      TMR1L, 0x2B
        rd      TMR1L, 0x2C
        rd      TMR1L, 0x2D
        ; CLRF TMR1H clears the prescaler too
        movlw   0x40
        movwf   TMR1L
        nop
        nop
        clrf    TMR1H
        rd      TMR1L, 0x2E
        rd      TMR1L, 0x2F
        rd      TMR1L, 0x30
        rd      TMR1L, 0x31
        rd      TMR1L, 0x32
        ; 1:1 from 0xFFFE: the overflow and its flag
        movlw   b'00000001'
        movwf   T1CON
        bcf     PIR1,TMR1IF
        movlw   0xFF
        movwf   TMR1H
        movlw   0xFE
        movwf   TMR1L
        rd      PIR1, 0x33
        rd      PIR1, 0x34
        rd      TMR1H, 0x35
        rd      PIR1, 0x36
        clrf    T1CON
        movlw   0x01
        andwf   0x33,f
        andwf   0x34,f
        andwf   0x36,f
        clrw
        addlw   0
done    goto    done
        end
