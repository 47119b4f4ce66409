; Interrupt entry by the data sheets' figures of the interrupt timing: the
; flags are sampled at the start of every cycle; in a cycle that finds one
; (with its enable bits and GIE) the instruction fetched is not executed,
; and that cycle and the next are dummy cycles (the first may be a
; two-cycle instruction's own second cycle), so the vector's first
; instruction runs two cycles after the sampling: with TMR0 or TMR1 it
; reads 2 where the overflow made it 0, whatever the main code runs.
; Each handler stores TMR1L and how many INCF of the main code ran; TMR1
; is set to overflow while the main code runs a straight line of INCF, a
; loop of GOTOs in either phase, and the fourth time it enters again at
; once after RETFIE; last comes an edge on INT.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ wire RB1 RB0
;@ cycles 600
; gpsim runs the instruction of the flag's cycle and then has one dummy
; cycle (16 INCF, not 15), enters again right after RETFIE (TMR1L 0x0E)
; and one cycle sooner after the INT edge (0x83):
;@ expect 0x20=2 0x21=15 -- a timer's flag while INCF run: the vector two cycles on, the 16th INCF not run
;@ expect 0x22=2 0x24=2 -- the flag in a GOTO's first cycle, and in its second
;@ expect 0x26=2 0x28=0x0F -- RETFIE with the flag still up: two dummy cycles after it
;@ expect 0x29=0x28 -- no INCF between
;@ expect 0x2A=0x84 -- INT: the BSF's edge (TMR1L 0x81), sampled at the next cycle's start
;@ expect 0x70=5 -- five handlers ran to their end

        include "chip.inc"

slot    equ     0x70            ; entries that cleared their flag
cnt     equ     0x71            ; INCF of the main code
again   equ     0x72            ; bit 0: the next entry leaves TMR1IF up

        org     0
        goto    start
        org     4
        movf    TMR1L,w
        movwf   INDF
        incf    FSR,f
        movf    cnt,w
        movwf   INDF
        incf    FSR,f
        btfsc   again,0
        goto    twice
        bcf     PIR1,TMR1IF
        bcf     INTCON,INTF
        incf    slot,f
        retfie
twice   bcf     again,0         ; the flag stays up: RETFIE enters again
        retfie

; TMR1 set 0xFFF0 on the instruction clock: it overflows 16 cycles on.
arm     macro
        clrf    T1CON
        movlw   0xFF
        movwf   TMR1H
        movlw   0xF0
        movwf   TMR1L
        bcf     PIR1,TMR1IF
        clrf    cnt
        movlw   b'00000001'
        movwf   T1CON
        endm

start   movlw   0x20
        movwf   FSR
        clrf    slot
        clrf    again
        bsf     STATUS,RP0
        bsf     PIE1,TMR1IE
        bcf     TRISB,1         ; RB1 drives INT (rising edges: INTEDG set)
        bcf     STATUS,RP0
        bcf     PORTB,1
        movlw   b'11000000'     ; GIE, PEIE
        movwf   INTCON
        ; one-cycle instructions
        arm
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        ; GOTOs, the overflow in their first cycle, then in their second
        arm
        movlw   1
        call    gotos
        arm
        nop
        movlw   1
        call    gotos
        ; the flag still up at RETFIE
        bsf     again,0
        arm
        movlw   0x28
        movwf   cnt
        call    gotos
        ; INT from RB1: TMR1 counts from 0x80 until the handler reads it
        clrf    T1CON
        clrf    TMR1H
        movlw   0x80
        movwf   TMR1L
        bcf     PIR1,TMR1IF
        bsf     STATUS,RP0
        bcf     PIE1,TMR1IE
        bcf     STATUS,RP0
        bsf     INTCON,INTE
        movlw   b'00000001'
        movwf   T1CON
        bsf     PORTB,1
        nop
        nop
        nop
        nop
        nop
        nop
        clrw
        addlw   0
done    goto    done

; GOTOs for about 45 cycles
gotos   movlw   15
        movwf   0x7F
g1      decfsz  0x7F,f
        goto    g1
        return
        end
