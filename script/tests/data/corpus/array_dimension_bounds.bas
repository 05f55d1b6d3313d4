' Each index is checked against its own dimension, not the total size
Dim a(2, 5)
a(2, 5) = "last"
Print a(2, 5)
On Error Resume Next
a(4, 0) = "beyond the first dimension"
Print Err
