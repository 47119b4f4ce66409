; Two interrupt sources at once (TMR2 every 100 cycles, TMR1 every 1024)
; with full context saving (W, STATUS, PCLATH, FSR) while the main code
; computes a CRC-8 over a RETLW table in another 256-word block (another
; code page on the 16F87x) and logs through FSR into bank 1.
;@ chips 16F628 16F877
;@ cycles 2 20 30 100000 120000
; gpsim runs the instruction of an interrupt's flag cycle before the entry,
; the chip after the return (interrupt_latency.asm), a cycle more for the
; main code per interrupt: over some thousand interrupts it ends as many
; cycles later, which is some 10 to 20 more TMR2 interrupts and one or two
; more TMR1 interrupts. The CRC and the pass count must agree exactly; the
; counts get that slack.
;@ near 0x22 0..20 -- TMR2 interrupts (low byte): a longer run
;@ near 0x23 0x28 0..3 -- TMR1 interrupts: a longer run
;@ near 0xA0-0xAF 4 -- TMR2 count seen by each of the first 16 TMR1 interrupts
;@ mask 0x70-0x73 -- context of the last interrupt: where the main code was

        include "chip.inc"

w_save  equ     0x70
s_save  equ     0x71
p_save  equ     0x72
f_save  equ     0x73
crc     equ     0x20
passes  equ     0x21
t2n     equ     0x22
t1n     equ     0x23
t2h     equ     0x24
i       equ     0x25
byte    equ     0x26
bit     equ     0x27
logp    equ     0x28

        org     0
        goto    start
        org     4
        movwf   w_save
        swapf   STATUS,w
        clrf    STATUS          ; bank 0, IRP 0
        movwf   s_save
        movf    PCLATH,w
        movwf   p_save
        clrf    PCLATH
        movf    FSR,w
        movwf   f_save
        btfss   PIR1,TMR2IF
        goto    not_t2
        bcf     PIR1,TMR2IF
        incf    t2n,f
        btfsc   STATUS,Z
        incf    t2h,f
not_t2  btfss   PIR1,TMR1IF
        goto    isr_end
        bcf     PIR1,TMR1IF
        movlw   0xFC
        movwf   TMR1H           ; 1024 cycles to the next
        incf    t1n,f
        btfsc   logp,4          ; log the TMR2 count of the first 16
        goto    isr_end
        movf    logp,w
        iorlw   0xA0
        movwf   FSR
        movf    t2n,w
        movwf   INDF
        incf    logp,f
isr_end movf    f_save,w
        movwf   FSR
        movf    p_save,w
        movwf   PCLATH
        swapf   s_save,w
        movwf   STATUS
        swapf   w_save,f
        swapf   w_save,w
        retfie

start   clrf    crc
        clrf    passes
        clrf    t2n
        clrf    t1n
        clrf    t2h
        clrf    logp
        bank1
        movlw   99
        movwf   PR2
        movlw   (1 << TMR1IE) | (1 << TMR2IE)
        movwf   PIE1
        bank0
        clrf    TMR1L
        movlw   0xFC
        movwf   TMR1H
        movlw   b'00000001'     ; TMR1 on, 1:1
        movwf   T1CON
        movlw   b'00000100'     ; TMR2 on, 1:1, 1:1
        movwf   T2CON
        movlw   b'11000000'     ; GIE, PEIE
        movwf   INTCON
        ; 12 passes of CRC-8 (polynomial 0x07) over the 64-byte table
again   clrf    i
next    movf    i,w
        call    lookup
        clrf    PCLATH          ; the table's block is left in PCLATH
        xorwf   crc,f
        movlw   8
        movwf   bit
shift   bcf     STATUS,C
        rlf     crc,f
        movlw   0x07
        btfsc   STATUS,C
        xorwf   crc,f
        decfsz  bit,f
        goto    shift
        incf    i,f
        btfss   i,6
        goto    next
        incf    passes,f
        movlw   12
        subwf   passes,w
        btfss   STATUS,Z
        goto    again
        clrf    INTCON
        clrf    T1CON
        clrf    T2CON
        clrw
        addlw   0
done    goto    done

lookup  movwf   byte
        movlw   high (table)
        movwf   PCLATH
        movf    byte,w
        addlw   low (table)
        btfsc   STATUS,C
        incf    PCLATH,f
        movwf   PCL

        ifdef   FAMILY_877
        org     0x0FE0          ; runs over into page 1
        else
        org     0x01E0
        endif
table   dt      0x00, 0x5A, 0xA5, 0xFF, 0x01, 0x80, 0x7F, 0x3C, 0xC3, 0x11, 0x22, 0x44, 0x88, 0x12, 0x34, 0x56
        dt      0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0x55, 0xAA, 0x69, 0x96, 0x13, 0x37, 0xBE, 0xEF, 0xCA, 0xFE
        dt      0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0x03, 0x05, 0x07
        dt      0x0B, 0x0D, 0x17, 0x1D, 0x1F, 0x25, 0x29, 0x2B, 0x2F, 0x35, 0x3B, 0x3D, 0x43, 0x47, 0x49, 0x4F
        end
