prog_data segment
prog_data 
 count  equ 0x20
 flags  equ 0x21
end
