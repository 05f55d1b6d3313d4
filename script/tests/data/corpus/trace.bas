Trace "traced"
Trace 42
Print ""
