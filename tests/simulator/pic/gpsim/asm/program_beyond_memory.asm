; A program file with words beyond the chip's program memory: the 16F627
; has 1024 words (DS40300 section 4.1 Program Memory Organization), and
; the words at 0x400 on are not there.  Loading names the first record it
; cannot hold in a message; the chip runs what fits.  Its program counter
; goes on past 0x3FF, and an access above the 1K wraps around within it
; (the same section), so the code at 0x3FC falls through into the start
; once more.  The words at 0x400 on never run: 0x21 stays 0.  gpasm warns
; about the addresses but writes them, in records of their own; gpsim
; drops them too, and wraps the same way.
;@ chips 16F627
;@ cycles 2 10 20 40
;@ message Address [$0400] too large for this PIC -- the record at 0x400 is named
;@ expect 0x20=1 0x22=2 -- once through 0x3FC, then on from 0x000 (the memory again)
;@ expect 0x21=0 -- the words at 0x400 never run (gpsim agrees)

        include "chip.inc"

        org     0
        incf    0x22,f
        btfsc   0x22,1          ; the second pass ends here
        goto    done
        goto    0x3FC
done    goto    done

        org     0x3FC
        incf    0x20,f
        nop
        nop
        nop
        ; beyond the 627's memory
        movlw   0xEE
        movwf   0x21
        goto    done
        end
