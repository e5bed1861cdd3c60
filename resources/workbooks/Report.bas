' Shows the graph picture of the last measurement on the report sheet.
'
' A formula on the sheet "Set" calls ShowGraph with the cell M2, which the
' program overwrites before it reads the cell map; reading the map then
' recalculates the formula. Opening the template in the office with macros
' allowed runs it too (Auto_Open). It does nothing once the sheet "Set" is
' gone (a finished report), when the picture is there already, or when the
' graph file is missing. It always gives 0, so the formula's row is no map row.
Function ShowGraph(trigger As Variant) As Integer
	ShowGraph = 0
	Dim doc As Object, sheets As Object, page As Object, frame As Object
	doc = ThisComponent
	sheets = doc.getSheets()
	If Not sheets.hasByName("Set") Or Not sheets.hasByName("Round") Then Exit Function
	page = sheets.getByName("Round").getDrawPage()
	frame = FindShape(page, "GRAPH_FRAME")
	If IsNull(frame) Or Not IsNull(FindShape(page, "GRAPH")) Then Exit Function

	Dim folder As String, path As String
	folder = Environ("XDG_DATA_HOME")
	If folder = "" Then folder = Environ("HOME") & "/.local/share"
	path = folder & "/KV-150Comm/1.bmp"
	If Not FileExists(path) Then Exit Function

	' Load the picture into the document itself, so that a saved report
	' carries it rather than a link to the file.
	Dim provider As Object, graphic As Object
	Dim props(0) As New com.sun.star.beans.PropertyValue
	provider = createUnoService("com.sun.star.graphic.GraphicProvider")
	props(0).Name = "URL"
	props(0).Value = ConvertToURL(path)
	graphic = provider.queryGraphic(props())
	If IsNull(graphic) Then Exit Function

	' Scale it into the frame, keeping its proportions, centred.
	Dim pixel As Object, fw As Long, fh As Long, w As Long, h As Long
	pixel = graphic.SizePixel
	If pixel.Width <= 0 Or pixel.Height <= 0 Then Exit Function
	' A millimetre inside the frame's line on every side.
	fw = frame.Size.Width - 200
	fh = frame.Size.Height - 200
	w = fw
	h = CLng(CDbl(fw) * pixel.Height / pixel.Width)
	If h > fh Then
		h = fh
		w = CLng(CDbl(fh) * pixel.Width / pixel.Height)
	End If

	Dim shape As Object, size As New com.sun.star.awt.Size, pos As New com.sun.star.awt.Point
	shape = doc.createInstance("com.sun.star.drawing.GraphicObjectShape")
	page.add(shape)
	shape.Graphic = graphic
	shape.Name = "GRAPH"
	size.Width = w
	size.Height = h
	pos.X = frame.Position.X + 100 + (fw - w) \ 2
	pos.Y = frame.Position.Y + 100 + (fh - h) \ 2
	shape.setSize(size)
	shape.setPosition(pos)
End Function

Sub Auto_Open
	ShowGraph(0)
End Sub

Function FindShape(page As Object, name As String) As Object
	Dim i As Long
	FindShape = Nothing
	For i = 0 To page.getCount() - 1
		If page.getByIndex(i).Name = name Then
			FindShape = page.getByIndex(i)
			Exit Function
		End If
	Next i
End Function
