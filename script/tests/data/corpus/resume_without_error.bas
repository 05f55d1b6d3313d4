Resume Next
