; Watchdog resets while awake: the general-purpose RAM keeps its bytes, the
; special function registers take the values of the data sheets' column
; for a WDT reset (TO clear, PD set, PCON's POR bit and FSR unchanged), and
; the run still ends after the cycle count it was given.  Each start logs
; what it finds, changes those registers, and waits without CLRWDT; after
; three watchdog resets it clears the watchdog for good.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ variants WATCHDOG
;@ crystals 4000000
;@ cycles 1000 30000 45000 80000
; gpsim leaves INTCON, PR2 and T2CON as they were at a watchdog reset; the
; data sheets' reset tables give 0000 000u, 1111 1111 and -000 0000:
;@ expect 0x2B=0xFF 0x33=0xFF -- PR2 after the first and the second reset
;@ expect 0x2C=0x00 0x34=0x00 -- INTCON (RBIF masked)
;@ expect 0x2E=0x00 0x36=0x00 -- T2CON
; and gpsim starts the 16F62x's PCON with OSCF clear, where the data sheet
; gives ---- 1-0x at power-on and ---- 1-uu after a watchdog reset:
;@ expect@16F627,16F628 0x25=0x0A 0x2D=0x0A 0x35=0x0A -- PCON: OSCF, and POR as the program set it
; The time-out comes within a few cycles of the same count in both, not at
; the same cycle: how far each wait got, and where in its loop, differ.
;@ mask 0x7C pc -- the exact cycle of the watchdog's time-out

        include "chip.inc"

magic   equ     0x7F
starts  equ     0x7E
fsrseen equ     0x7D
spin    equ     0x7C
log     equ     0x20            ; eight bytes per start

; store register REG of bank 1 (INBANK1 set) or 0, masked with MASK, at FSR
logreg  macro   reg, inbank1, mask
        if      inbank1
        bsf     STATUS,RP0
        endif
        movf    reg,w
        bcf     STATUS,RP0
        andlw   mask
        movwf   INDF
        incf    FSR,f
        endm

        org     0
        movf    FSR,w           ; before anything uses it
        movwf   fsrseen
        movlw   0xA5
        xorwf   magic,w
        btfsc   STATUS,Z
        goto    again
        movlw   0xA5            ; power-on: nothing logged yet
        movwf   magic
        clrf    starts
        bsf     STATUS,RP0
        bsf     PCON,NOT_POR    ; a later reset must keep it
        bcf     STATUS,RP0
again   movf    starts,w        ; FSR := log + 8 x starts
        movwf   FSR
        rlf     FSR,f
        rlf     FSR,f
        rlf     FSR,f
        movlw   0xF8
        andwf   FSR,f
        movlw   log
        addwf   FSR,f
        logreg  STATUS, 0, 0x18
        logreg  OPTION_REG, 1, 0xFF
        logreg  TRISB, 1, 0xFF
        logreg  PR2, 1, 0xFF
        logreg  INTCON, 0, 0xFE
        logreg  PCON, 1, 0xFE
        logreg  T2CON, 0, 0xFF
        movf    fsrseen,w
        movwf   INDF
        incf    starts,f
        movlw   3
        subwf   starts,w
        btfsc   STATUS,C
        goto    stay
        ; registers away from their reset values
        bsf     STATUS,RP0
        movlw   b'10000111'     ; prescaler to TMR0: the watchdog at 1:1
        movwf   OPTION_REG
        movlw   0x0F
        movwf   TRISB
        movlw   0x55
        movwf   PR2
        bcf     STATUS,RP0
        movlw   0x04
        movwf   T2CON
        movlw   b'00100000'
        movwf   INTCON
        movlw   0x55
        movwf   FSR
wait    incf    spin,f          ; until the watchdog resets the chip
        goto    wait
stay    clrw
        addlw   0
hold    clrwdt
        goto    hold
        end
