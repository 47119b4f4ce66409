[DEVICES]
a=2
d1=2
s1=0
p1=10,200,180,300,examples/running_light.hex,20000000,position,rounds,,,,,,,64,
d2=6
s2=0
p2=10,400,255,255,255,255,255,255,255,255,

[D2]
IO1=1,8
IO2=1,9
IO3=1,10
IO4=1,11
IO5=1,12
IO6=1,13
IO7=1,14
IO8=1,15

[Scope Form]
left=700
top=120
width=436
height=560
Edit_compression_sampling=7
Edit_posttrigger=10
spin_sample_reduction=14

[Scope Colors]
background=0
high=255
low=65280
analog=16776960
ana_baseline=65535
left_marker=32768
right_marker=255

[Scope_inputs]
aantal=3
breaks=0
d1=1
p1=8
bank1=0
bitsize1=1
k1=0
d2a1=0
d2=1
p2=15
bank2=0
bitsize2=1
k2=0
d2a2=0
d3=1
p3=36
bank3=0
bitsize3=8
k3=6
d2a3=1
naam3=position
