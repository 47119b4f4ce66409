; compiler: jal jalv25r9 (compiled Jan 12 2025)

; command line:  ../../shared/tools/jal/jalv2 -quiet -s ../../shared/tools/jal/lib/device;../../shared/tools/jal/lib/jal;../../shared/tools/jal/lib/external/lcd -hex running_light.hex -asm running_light.asm -no-codfile running_light.jal
                                list p=16f628a, r=dec
                                errorlevel -306 ; no page boundary warnings
                                errorlevel -302 ; no bank 0 warnings
                                errorlevel -202 ; no 'argument out of range' warnings

                             __config 0x3f6a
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
v__pic_accum                   EQU 0x007f  ; _pic_accum
v__status                      EQU 0x0003  ; _status
v__c                           EQU 0
v__z                           EQU 2
v_portb_                       EQU 0x0006  ; portb_
v_portb_shadow_                EQU 0x007c  ; portb_shadow_
v_cmcon                        EQU 0x001f  ; cmcon
v_trisb                        EQU 0x0086  ; trisb
v_step_100ms                   EQU 15
v_position                     EQU 0x0024  ; position
v_going_up                     EQU 0x0027  ; going_up-->_bitbucket:0
v_rounds                       EQU 0x0025  ; rounds
v____temp_17                   EQU 0x0026  ; _temp
v__bitbucket                   EQU 0x0027  ; _bitbucket
v__pic_temp                    EQU 0x0020  ; _pic_temp-->_pic_state
v__pic_state                   EQU 0x0020  ; _pic_state
v___x_52                       EQU 0x007c  ; x-->portb_shadow_
v___n_5                        EQU 0x0028  ; delay_100ms:n
v__floop5                      EQU 0x002a  ; delay_100ms:_floop5
v__floop6                      EQU 0x002c  ; delay_100ms:_floop6
;    5 include 16f628a
                               org      0
l__main
;   11 enable_digital_io()
; ../../shared/tools/jal/lib/device/16f628a.jal
;  577    CMCON  = 0b0000_0111
                               movlw    7
                               movwf    v_cmcon
; running_light.jal
;   11 enable_digital_io()
; ../../shared/tools/jal/lib/device/16f628a.jal
;  584    comparator_off()
; running_light.jal
;   11 enable_digital_io()
; ../../shared/tools/jal/lib/jal/delay.jal
;   25 procedure delay_1us() is
                               goto     l__l120
;  124 procedure delay_100ms(word in n) is
l_delay_100ms
;  126    for n loop
                               movf     v___n_5,w
                               movwf    v__floop5
                               movf     v___n_5+1,w
                               movwf    v__floop5+1
                               clrf     v__floop6
                               clrf     v__floop6+1
                               goto     l__l118
l__l117
;  127       _usec_delay(_100_ms_delay)
                               datalo_clr v__pic_temp
                               datahi_clr v__pic_temp
                               movlw    94
                               movwf    v__pic_temp
l__l139
                               movlw    253
                               movwf    v__pic_temp+1
l__l140
                               movlw    3
                               movwf    v__pic_temp+2
l__l141
                               branchhi_clr l__l141
                               branchlo_clr l__l141
                               decfsz   v__pic_temp+2,f
                               goto     l__l141
                               branchhi_clr l__l140
                               branchlo_clr l__l140
                               decfsz   v__pic_temp+1,f
                               goto     l__l140
                               branchhi_clr l__l139
                               branchlo_clr l__l139
                               decfsz   v__pic_temp,f
                               goto     l__l139
                               nop      
;  128    end loop
                               incf     v__floop6,f
                               btfsc    v__status, v__z
                               incf     v__floop6+1,f
l__l118
                               movf     v__floop6,w
                               subwf    v__floop5,w
                               movwf    v__pic_temp
                               movf     v__floop6+1,w
                               subwf    v__floop5+1,w
                               iorwf    v__pic_temp,w
                               btfss    v__status, v__z
                               goto     l__l117
;  129 end procedure
                               return   
;  137 end procedure
l__l120
; running_light.jal
;   20 portb_direction = all_output
                               datalo_set v_trisb
                               clrf     v_trisb
;   22 var byte position = 0               -- the lit LED, 0 to 7
                               datalo_clr v_position
                               clrf     v_position
;   23 var bit going_up = true             -- the way the light runs
                               bsf      v__bitbucket, 0 ; going_up
;   24 var byte rounds = 0                 -- how often it came back to LED 0
                               clrf     v_rounds
;   26 forever loop
l__l125
;   27    portb = 1 << position
                               movf     v_position,w
                               movwf    v__pic_accum
                               movlw    1
                               movwf    v____temp_17
                               movf     v__pic_accum,w
                               goto     l__l143
l__l142
                               bcf      v__status, v__c
                               rlf      v____temp_17,f
                               decf     v__pic_accum,f
l__l143
                               btfss    v__status, v__z
                               goto     l__l142
                               movf     v____temp_17,w
                               movwf    v___x_52
; ../../shared/tools/jal/lib/device/16f628a.jal
;  202    PORTB_ = PORTB_shadow_
                               movf     v_portb_shadow_,w
                               movwf    v_portb_
; running_light.jal
;   27    portb = 1 << position
;   28    delay_100ms(STEP_100MS)
                               movlw    15
                               movwf    v___n_5
                               clrf     v___n_5+1
                               call     l_delay_100ms
;   29    if going_up then
                               datalo_clr v__bitbucket ; going_up
                               btfss    v__bitbucket, 0 ; going_up
                               goto     l__l129
;   30       position = position + 1
                               incf     v_position,f
;   31       if position == 7 then
                               movlw    7
                               subwf    v_position,w
                               btfss    v__status, v__z
                               goto     l__l125
;   32          going_up = false
                               bcf      v__bitbucket, 0 ; going_up
;   33       end if
;   34    else
                               goto     l__l125
l__l129
;   35       position = position - 1
                               decf     v_position,f
;   36       if position == 0 then
                               movf     v_position,w
                               btfss    v__status, v__z
                               goto     l__l125
;   37          going_up = true
                               bsf      v__bitbucket, 0 ; going_up
;   38          rounds = rounds + 1
                               incf     v_rounds,f
;   39       end if
;   40    end if
;   41 end loop
                               goto     l__l125
                               end
