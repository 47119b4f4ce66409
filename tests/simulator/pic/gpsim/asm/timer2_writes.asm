; TMR2 around writes of TMR2 and T2CON, and the cycle in which TMR2IF
; rises.  The data sheets' Timer2 section: TMR2 counts from 0 up to PR2
; and is reset to 0 on the next increment; the match output drives the
; postscaler, whose output sets TMR2IF, so the flag rises with that reset;
; a write of TMR2 or of T2CON clears the prescaler and the postscaler,
; and a T2CON write leaves TMR2 as it is.  As for TMR1, a read sees the
; count of its own cycle, and a write takes effect at the end of its cycle.
; Every read below is two cycles after the one before it.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 400
; gpsim is not the judge here: right after a write of TMR2 it reads counts
; such as 0xFD and 0xFC, above PR2.
;@ expect 0x20=1 0x21=3 0x22=5 0x23=1 0x24=3 -- TMR2 after CLRF TMR2, PR2 = 5, 1:1
;@ expect 0x25=0 0x26=0 0x27=0 0x28=2 -- TMR2IF 1, 3, 5, 7 cycles after: not yet at the match
;@ expect 0x29=0 0x2A=0 0x2B=2 0x2C=2 -- TMR2IF 2, 4, 6, 8 cycles after: with the reset to 0
;@ expect 0x2D=0 0x2E=0 0x2F=1 0x30=1 0x31=2 -- 1:4 after CLRF TMR2: the prescaler starts again
;@ expect 0x32=0 0x33=0 0x34=1 0x35=1 0x36=2 -- 1:4 after a T2CON write two cycles later
;@ expect 0x37=0 0x38=0 0x39=0 0x3A=2 -- postscaler 1:3 after CLRF TMR2, PR2 = 1
;@ expect 0x3B=0 0x3C=0 0x3D=0 0x3E=2 -- postscaler 1:3 after a T2CON write

        include "chip.inc"

rd      macro   reg, dst        ; two cycles
        movf    reg,w
        movwf   dst
        endm

stop    macro                   ; TMR2 stopped at 0, its flag clear
        clrf    T2CON
        clrf    TMR2
        bcf     PIR1,TMR2IF
        endm

        org     0
        bsf     STATUS,RP0
        movlw   5
        movwf   PR2
        bcf     STATUS,RP0
        ; A: CLRF TMR2 while it counts at 1:1
        stop
        movlw   b'00000100'
        movwf   T2CON
        nop
        nop
        clrf    TMR2
        rd      TMR2, 0x20
        rd      TMR2, 0x21
        rd      TMR2, 0x22
        rd      TMR2, 0x23
        rd      TMR2, 0x24
        ; B, C: the flag against the count, odd and even cycles after the start
        stop
        movlw   b'00000100'
        movwf   T2CON
        rd      PIR1, 0x25
        rd      PIR1, 0x26
        rd      PIR1, 0x27
        rd      PIR1, 0x28
        stop
        movlw   b'00000100'
        movwf   T2CON
        nop
        rd      PIR1, 0x29
        rd      PIR1, 0x2A
        rd      PIR1, 0x2B
        rd      PIR1, 0x2C
        ; D: CLRF TMR2 two cycles into a 1:4 prescaler count
        stop
        movlw   b'00000101'
        movwf   T2CON
        nop
        clrf    TMR2
        rd      TMR2, 0x2D
        rd      TMR2, 0x2E
        rd      TMR2, 0x2F
        rd      TMR2, 0x30
        rd      TMR2, 0x31
        ; E: a T2CON write two cycles after CLRF TMR2, at 1:4
        clrf    TMR2
        movlw   b'00000101'
        movwf   T2CON
        rd      TMR2, 0x32
        rd      TMR2, 0x33
        rd      TMR2, 0x34
        rd      TMR2, 0x35
        rd      TMR2, 0x36
        ; F: PR2 = 1, postscaler 1:3 one count in, then CLRF TMR2
        bsf     STATUS,RP0
        movlw   1
        movwf   PR2
        bcf     STATUS,RP0
        stop
        movlw   b'00010100'
        movwf   T2CON
        nop
        nop
        clrf    TMR2
        rd      PIR1, 0x37
        rd      PIR1, 0x38
        rd      PIR1, 0x39
        rd      PIR1, 0x3A
        ; G: the same, two counts in, then a T2CON write
        stop
        movlw   b'00010100'
        movwf   T2CON
        nop
        nop
        movlw   b'00010100'
        movwf   T2CON
        rd      PIR1, 0x3B
        rd      PIR1, 0x3C
        rd      PIR1, 0x3D
        rd      PIR1, 0x3E
        clrf    T2CON
        ; only TMR2IF of the PIR1 reads
        movlw   0x25
        movwf   FSR
flags   movlw   0x02
        andwf   INDF,f
        incf    FSR,f
        movlw   0x2D
        xorwf   FSR,w
        btfss   STATUS,Z
        goto    flags
        movlw   0x37
        movwf   FSR
flags2  movlw   0x02
        andwf   INDF,f
        incf    FSR,f
        movlw   0x3F
        xorwf   FSR,w
        btfss   STATUS,Z
        goto    flags2
        clrw
        addlw   0
done    goto    done
        end
