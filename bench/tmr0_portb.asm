; compiler: jal jalv25r9 (compiled Jan 12 2025)

; command line:  ../../shared/tools/jal/jalv2 -quiet -s ../../shared/tools/jal/lib/device;../../shared/tools/jal/lib/jal;../../shared/tools/jal/lib/external/lcd -hex tmr0_portb.hex -asm tmr0_portb.asm -no-codfile tmr0_portb.jal
                                list p=16f628, r=dec
                                errorlevel -306 ; no page boundary warnings
                                errorlevel -302 ; no bank 0 warnings
                                errorlevel -202 ; no 'argument out of range' warnings

                             __config 0x3f4a
datahi_set macro val
  bsf 3, 6 ; STATUS<rp1>
  endm
datahi_clr macro val
  bcf 3, 6 ; STATUS<rp1>
  endm
datalo_set macro val
  bsf 3, 5 ; STATUS<rp0>
  endm
datalo_clr macro val
  bcf 3, 5 ; STATUS<rp0>
  endm
irp_clr macro
  bcf 3, 7 ; STATUS<irp>
  endm
irp_set macro
  bsf 3, 7 ; STATUS<irp>
  endm
branchhi_set macro lbl
  nop
  endm
branchhi_clr macro lbl
  nop
  endm
branchlo_set macro lbl
    bsf 10, 3 ; PCLATH<3>
  endm
branchlo_clr macro lbl
    bcf 10, 3 ; PCLATH<3>
  endm
v_true                         EQU 1
v_false                        EQU 0
v_all_output                   EQU 0
v__pic_isr_w                   EQU 0x007e  ; _pic_isr_w
v__status                      EQU 0x0003  ; _status
v_portb_                       EQU 0x0006  ; portb_
v_portb_shadow_                EQU 0x007c  ; portb_shadow_
v__pclath                      EQU 0x000a  ; _pclath
v_intcon                       EQU 0x000b  ; intcon
v_intcon_t0if                  EQU 0x000b  ; intcon_t0if-->intcon:2
v_intcon_t0ie                  EQU 0x000b  ; intcon_t0ie-->intcon:5
v_intcon_gie                   EQU 0x000b  ; intcon_gie-->intcon:7
v_cmcon                        EQU 0x001f  ; cmcon
v_option_reg                   EQU 0x0081  ; option_reg
v_option_reg_psa               EQU 0x0081  ; option_reg_psa-->option_reg:3
v_option_reg_t0cs              EQU 0x0081  ; option_reg_t0cs-->option_reg:5
v_trisb                        EQU 0x0086  ; trisb
v_ticks                        EQU 0x0023  ; ticks
v_counter                      EQU 0x0024  ; counter
v__pic_isr_status              EQU 0x0020  ; _pic_isr_status
v__pic_isr_pclath              EQU 0x0021  ; _pic_isr_pclath
v___x_52                       EQU 0x007c  ; x-->portb_shadow_
;    2 include 16f628
                               org      0
                               branchlo_clr l__main
                               goto     l__main
                               org      4
                               movwf    v__pic_isr_w
                               swapf    v__status,w
                               clrf     v__status
                               movwf    v__pic_isr_status
                               movf     v__pclath,w
                               movwf    v__pic_isr_pclath
                               clrf     v__pclath
                               goto     l__pic_pre_isr
l__pic_pre_isr
                               goto     l_timer_isr
l__main
;    9 enable_digital_io()
; ../../shared/tools/jal/lib/device/16f628.jal
;  577    CMCON  = 0b0000_0111
                               movlw    7
                               movwf    v_cmcon
; tmr0_portb.jal
;    9 enable_digital_io()
; ../../shared/tools/jal/lib/device/16f628.jal
;  584    comparator_off()
; tmr0_portb.jal
;    9 enable_digital_io()
;   10 portb_direction = all_output
                               datalo_set v_trisb
                               clrf     v_trisb
;   12 var volatile byte ticks = 0
                               datalo_clr v_ticks
                               clrf     v_ticks
;   13 var byte counter = 0
                               clrf     v_counter
;   15 procedure timer_isr is
                               goto     l__l76
l_timer_isr
;   17    if INTCON_TMR0IF then
                               btfss    v_intcon, 2 ; intcon_t0if
                               goto     l__l79
;   18       INTCON_TMR0IF = false
                               bcf      v_intcon, 2 ; intcon_t0if
;   19       ticks = ticks + 1
                               incf     v_ticks,f
;   20    end if
l__l79
;   21 end procedure
                               movf     v__pic_isr_pclath,w
                               movwf    v__pclath
                               swapf    v__pic_isr_status,w
                               movwf    v__status
                               swapf    v__pic_isr_w,f
                               swapf    v__pic_isr_w,w
                               retfie   
l__l76
;   23 OPTION_REG_T0CS = false
                               datalo_set v_option_reg ; option_reg_t0cs
                               bcf      v_option_reg, 5 ; option_reg_t0cs
;   24 OPTION_REG_PSA = true
                               bsf      v_option_reg, 3 ; option_reg_psa
;   25 INTCON_TMR0IE = true
                               bsf      v_intcon, 5 ; intcon_t0ie
;   26 INTCON_GIE = true
                               bsf      v_intcon, 7 ; intcon_gie
;   28 forever loop
l__l80
;   29    portb = counter
                               datalo_clr v_counter
                               movf     v_counter,w
                               movwf    v___x_52
; ../../shared/tools/jal/lib/device/16f628.jal
;  202    PORTB_ = PORTB_shadow_
                               movf     v_portb_shadow_,w
                               movwf    v_portb_
; tmr0_portb.jal
;   29    portb = counter
;   30    counter = counter + 1
                               incf     v_counter,f
;   31 end loop
                               goto     l__l80
                               end
