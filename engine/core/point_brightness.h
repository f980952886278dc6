// Point brightness: the interface speaks per cent (100 = normal, 0 darkest, 400 brightest),
// points keep the internal shade-level scale whose normal level is 8 (32 levels in all).
#pragma once

// Per cent to the internal scale (what the world readers and the point setters store).
double brightness_percent_to_internal(double percent);
// Internal scale back to per cent (what the getters and the text writer give).
double brightness_internal_to_percent(double level);
