; A write to TMR0 holds its count for the next two instruction cycles, and,
; with the prescaler assigned to TMR0, clears the prescaler (the data
; sheets' Timer0 section; its timing figure for the internal clock without
; prescaler reads the written value NT0 one, two and three cycles after
; the write and NT0 + 1 after four).  Reads after MOVWF and after a
; read-modify-write (INCF) of TMR0 without prescaler, then the prescaler
; at 1:256 cleared by a write in the middle of its count.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 40 1000
; gpsim holds the count for one cycle only, so these reads are one count
; ahead there; the data sheet decides:
;@ expect 0x20=0x10 0x21=0x10 0x22=0x12 0x23=0x14 -- one, three, five and seven cycles after writing 0x10
;@ expect 0x24=0x10 0x25=0x11 -- two and four cycles after
;@ expect 0x26=0x11 0x27=0x11 -- one and three cycles after INCF wrote 0x11

        include "chip.inc"

cnt     equ     0x30

delay   macro   n               ; 3 n + 2 cycles
        movlw   n
        movwf   cnt
        decfsz  cnt,f
        goto    $-1
        endm

        org     0
        bank1
        movlw   b'11011000'     ; T0CS = 0, PSA = 1: every cycle
        movwf   OPTION_REG
        bank0
        movlw   0x10
        movwf   TMR0
        movf    TMR0,w          ; +1
        movwf   0x20
        movf    TMR0,w          ; +3
        movwf   0x21
        movf    TMR0,w          ; +5
        movwf   0x22
        movf    TMR0,w          ; +7
        movwf   0x23
        movlw   0x10
        movwf   TMR0
        nop
        movf    TMR0,w          ; +2
        movwf   0x24
        movf    TMR0,w          ; +4
        movwf   0x25
        movlw   0x10
        movwf   TMR0
        incf    TMR0,f          ; writes 0x11
        movf    TMR0,w          ; +1
        movwf   0x26
        movf    TMR0,w          ; +3
        movwf   0x27
        ; prescaler 1:256 to TMR0: a write some 200 cycles into its count
        bank1
        movlw   b'11010111'
        movwf   OPTION_REG
        bank0
        clrf    TMR0
        delay   66
        movlw   0x10
        movwf   TMR0
        delay   32
        movf    TMR0,w          ; about 100 cycles after the write: still 0x10
        movwf   0x28
        delay   65
        movf    TMR0,w          ; about 300 cycles after: 0x11
        movwf   0x29
        clrw
        addlw   0
done    goto    done
        end
