Function F()
  Select Case 1
    Case 1
      While True
