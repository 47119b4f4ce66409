[DEVICES]
a=1
d1=2
s1=0
p1=100,100,180,240,examples/blink628.hex,4000000,,,,,,,,,64,

