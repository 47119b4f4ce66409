; Addresses that a chip does not have read 0 and drop what is written to
; them, each chip by its own register file map (the data sheets' figures of
; the register file: unimplemented locations read as '0').  INDF read with
; FSR pointing at INDF itself, in every bank, gives 0 and a write through
; it does nothing.  Every probe writes 0x5A and stores what it reads back;
; the longer gaps are scanned with FSR and their reads ORed into one cell.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
; gpsim stops at every access to a missing address; picdiff runs it on
; again, but its cycle count falls behind at each stop, so the end alone is
; compared, long after the program waits at "done".
;@ cycles 12000
;@ expect 0x20-0x46=0 -- every probe reads 0 after its write
;@ expect 0x70=0x5A 0x71=0x5A -- the bytes around INDF's probe keep their value

        include "chip.inc"

; probe a missing address ADDR (bank x 128 + address) through FSR and IRP;
; the result goes to DST in bank 0
probe   macro   addr, dst
        if      addr & 0x100
        bsf     STATUS,IRP
        else
        bcf     STATUS,IRP
        endif
        movlw   addr & 0xFF
        movwf   FSR
        movlw   0x5A
        movwf   INDF
        movf    INDF,w
        movwf   dst
        endm

; probe the addresses FIRST to LAST (in one half of the data memory) and
; OR what they read into DST
scan    macro   first, last, dst
        local   next
        if      first & 0x100
        bsf     STATUS,IRP
        else
        bcf     STATUS,IRP
        endif
        movlw   first & 0xFF
        movwf   FSR
        clrf    dst
next    movlw   0x5A
        movwf   INDF
        movf    INDF,w
        iorwf   dst,f
        incf    FSR,f
        movf    FSR,w
        xorlw   (last + 1) & 0xFF
        btfss   STATUS,Z
        goto    next
        endm

; a direct probe of address A in bank 1
direct1 macro   a, dst
        bsf     STATUS,RP0
        movlw   0x5A
        movwf   a
        movf    a,w
        bcf     STATUS,RP0
        movwf   dst
        endm

; and in bank 0
direct0 macro   a, dst
        movlw   0x5A
        movwf   a
        movf    a,w
        movwf   dst
        endm

        org     0
        movlw   0x5A            ; shared RAM, to see that nothing else moves
        movwf   0x70
        movwf   0x71
        probe   0x000, 0x20     ; INDF through INDF, in all four banks
        probe   0x080, 0x21
        probe   0x100, 0x22
        probe   0x180, 0x23
        probe   0x105, 0x24     ; no PORTA or TRISA beyond bank 1
        probe   0x185, 0x25
        probe   0x107, 0x26
        probe   0x108, 0x27
        probe   0x109, 0x28
        probe   0x187, 0x29
        probe   0x188, 0x2A
        probe   0x189, 0x2B

        ifdef   FAMILY_628
        direct1 0x07, 0x2C      ; no TRISC, TRISD or TRISE
        direct1 0x08, 0x2D
        direct1 0x09, 0x2E
        direct0 0x07, 0x2F      ; no PORTC, PORTD or PORTE
        direct0 0x08, 0x30
        direct0 0x09, 0x31
        probe   0x00D, 0x32
        probe   0x013, 0x33
        probe   0x014, 0x34
        probe   0x01B, 0x35
        probe   0x01C, 0x36
        probe   0x01D, 0x37
        probe   0x01E, 0x38
        probe   0x08D, 0x39
        probe   0x08F, 0x3A
        probe   0x090, 0x3B
        probe   0x091, 0x3C
        probe   0x093, 0x3D
        probe   0x094, 0x3E
        probe   0x095, 0x3F
        probe   0x096, 0x40
        probe   0x097, 0x41
        probe   0x09E, 0x42
        scan    0x10C, 0x11F, 0x43
        scan    0x150, 0x16F, 0x44
        scan    0x18C, 0x19F, 0x45
        scan    0x1A0, 0x1EF, 0x46
        else
        probe   0x08F, 0x2C
        probe   0x090, 0x2D
        probe   0x095, 0x2E
        probe   0x096, 0x2F
        probe   0x097, 0x30
        probe   0x09A, 0x31
        probe   0x09B, 0x32
        probe   0x09C, 0x33
        probe   0x09D, 0x34
        endif

        ifdef   __16F873
SMALL_PINS equ  1
SMALL_RAM equ   1
        endif
        ifdef   __16F874
SMALL_RAM equ   1
        endif
        ifdef   __16F876
SMALL_PINS equ  1
        endif
        ifdef   SMALL_PINS      ; 28 pins: no port D or E
        direct0 0x08, 0x35
        direct0 0x09, 0x36
        direct1 0x08, 0x37
        direct1 0x09, 0x38
        endif
        ifdef   SMALL_RAM       ; 192 bytes: nothing at 0x110 and 0x190
        scan    0x110, 0x11F, 0x39
        scan    0x190, 0x19F, 0x3A
        endif

        clrf    STATUS
        clrw
        addlw   0
done    goto    done
        end
