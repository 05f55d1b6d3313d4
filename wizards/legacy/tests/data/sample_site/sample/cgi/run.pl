<html>
<body>

</body>
</html>
