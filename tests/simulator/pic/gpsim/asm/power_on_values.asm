; The special function registers as the program finds them after power-on,
; by the POR column of the data sheets' tables of register values on reset
; (bits shown there as unknown are masked off before a value is stored),
; then INTE and GIE set together: no edge came, so no interrupt follows.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 200
; gpsim starts the 16F62x's PCON at 0; the data sheet gives ---- 1-0x
; (OSCF set), and ---- --0x for the 16F87x, which has no OSCF:
;@ expect@16F627,16F628 0x24=0x08 -- PCON: OSCF set, POR clear
;@ expect@16F873,16F874,16F876,16F877 0x24=0x00 -- PCON: POR clear

        include "chip.inc"

ints    equ     0x70

; store register REG of bank 1, masked with MASK, at DST
get1    macro   reg, mask, dst
        bsf     STATUS,RP0
        movf    reg,w
        bcf     STATUS,RP0
        andlw   mask
        movwf   dst
        endm
get0    macro   reg, mask, dst
        movf    reg,w
        andlw   mask
        movwf   dst
        endm

        org     0
        goto    start
        org     4
        incf    ints,f
        clrf    INTCON          ; once is enough to tell
        retfie

start   get0    STATUS, 0xF8, 0x20
        get0    INTCON, 0xFE, 0x21
        get1    OPTION_REG, 0xFF, 0x22
        get1    TRISA, 0xFF, 0x23
        get1    PCON, 0xFE, 0x24
        get1    TRISB, 0xFF, 0x25
        get0    PIR1, 0xFF, 0x26
        get1    PIE1, 0xFF, 0x27
        get0    T1CON, 0xFF, 0x28
        get0    TMR2, 0xFF, 0x29
        get0    T2CON, 0xFF, 0x2A
        get1    PR2, 0xFF, 0x2B
        get0    RCSTA, 0xFE, 0x2C
        get1    TXSTA, 0xFF, 0x2D
        get0    PCLATH, 0xFF, 0x2E
        get0    CCP1CON, 0xFF, 0x2F
        ifdef   FAMILY_628
        get0    CMCON, 0xFF, 0x30
        get1    VRCON, 0xFF, 0x31
        get1    EECON1, 0x07, 0x32
        else
        get1    TRISC, 0xFF, 0x30
        get0    PIR2, 0xFF, 0x31
        get1    PIE2, 0xFF, 0x32
        get0    SSPCON, 0xFF, 0x33
        get1    SSPSTAT, 0xFF, 0x34
        get0    ADCON0, 0xFF, 0x35
        get1    ADCON1, 0xFF, 0x36
        get0    CCP2CON, 0xFF, 0x37
        bsf     STATUS,RP1
        get1    EECON1, 0x07, 0x38
        bcf     STATUS,RP1
        endif
        ifdef   __16F874
        get1    TRISD, 0xFF, 0x39
        get1    TRISE, 0xFF, 0x3A
        endif
        ifdef   __16F877
        get1    TRISD, 0xFF, 0x39
        get1    TRISE, 0xFF, 0x3A
        endif
        clrf    ints
        movlw   b'10010000'     ; GIE and INTE at once, the flags kept
        iorwf   INTCON,f
        nop
        nop
        nop
        nop
        clrf    INTCON
        movf    ints,w
        movwf   0x3B
        clrw
        addlw   0
done    goto    done
        end
