#!/usr/bin/env python3
"""Writes a flat OpenDocument presentation whose conversion to the 97-2003
binary format (by an office suite, e.g. `soffice --headless --convert-to ppt`)
gives the import tests a show written by another program: styled text, a
group, a glued connector, an ellipse, a text hyperlink, a shape with a click
action and a picture.

    make_fixture.py out.fodp            the test fixture (two slides)
    make_fixture.py out.fodp 200 50     200 slides of 50 shapes (benchmark)
"""
import base64
import struct
import sys
import zlib


def png(width, height):
    rows = b''.join(b'\0' + bytes(v for x in range(width) for v in (x * 255 // width, y * 255 // height, 128))
                    for y in range(height))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0"
 xmlns:dom="http://www.w3.org/2001/xml-events"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles/>
<office:automatic-styles>
 <style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="25.4cm" fo:page-height="19.05cm"
  style:print-orientation="landscape"/></style:page-layout>
 <style:style style:name="dp1" style:family="drawing-page"/>
 <style:style style:name="red" style:family="graphic"><style:graphic-properties draw:fill="solid"
  draw:fill-color="#cc0000" svg:stroke-color="#000000"/></style:style>
 <style:style style:name="blue" style:family="graphic"><style:graphic-properties draw:fill="solid"
  draw:fill-color="#3366ff" draw:stroke="dash" svg:stroke-width="0.1cm"/></style:style>
 <style:style style:name="line" style:family="graphic"><style:graphic-properties draw:fill="none"
  draw:marker-end="Arrow" draw:marker-end-width="0.3cm"/></style:style>
 <style:style style:name="plain" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none"/></style:style>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold" fo:color="#c00000" fo:font-size="28pt"/></style:style>
 <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic" fo:font-size="20pt"/></style:style>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Default" style:page-layout-name="PM1" draw:style-name="dp1">
  <draw:frame draw:style-name="plain" svg:x="1cm" svg:y="17.5cm" svg:width="12cm" svg:height="1cm">
   <draw:text-box><text:p>Text on the master</text:p></draw:text-box></draw:frame>
 </style:master-page>
</office:master-styles>
<office:body><office:presentation>
'''

FIXTURE = '''<draw:page draw:name="Shapes" draw:style-name="dp1" draw:master-page-name="Default">
 <draw:frame draw:style-name="plain" svg:x="2cm" svg:y="1cm" svg:width="21cm" svg:height="2.5cm">
  <draw:text-box><text:p><text:span text:style-name="T1">Bold red</text:span> and <text:span text:style-name="T2">italic</text:span></text:p>
  <text:p>Second paragraph with <text:a xlink:type="simple" xlink:href="http://example.com/doc">a link</text:a></text:p></draw:text-box>
 </draw:frame>
 <draw:g>
  <draw:rect draw:style-name="red" svg:x="2cm" svg:y="5cm" svg:width="4cm" svg:height="3cm"><text:p>A</text:p></draw:rect>
  <draw:rect draw:style-name="blue" svg:x="7cm" svg:y="6cm" svg:width="3cm" svg:height="2cm"><text:p>B</text:p></draw:rect>
 </draw:g>
 <draw:rect draw:id="left" xml:id="left" draw:style-name="red" svg:x="2cm" svg:y="12cm" svg:width="4cm" svg:height="3cm"><text:p>From</text:p></draw:rect>
 <draw:ellipse draw:id="right" xml:id="right" draw:style-name="blue" svg:x="16cm" svg:y="12cm" svg:width="5cm" svg:height="3cm">
  <office:event-listeners><presentation:event-listener script:event-name="dom:click" presentation:action="show"
   xlink:href="http://example.org/click" xlink:type="simple"/></office:event-listeners><text:p>To</text:p></draw:ellipse>
 <draw:connector draw:style-name="line" draw:type="line" draw:start-shape="left" draw:start-glue-point="1"
  draw:end-shape="right" draw:end-glue-point="3" svg:x1="6cm" svg:y1="13.5cm" svg:x2="16cm" svg:y2="13.5cm"/>
</draw:page>
<draw:page draw:name="Picture" draw:style-name="dp1" draw:master-page-name="Default">
 <draw:frame svg:x="5cm" svg:y="4cm" svg:width="8cm" svg:height="6cm"><draw:image>
  <office:binary-data>{picture}</office:binary-data></draw:image></draw:frame>
</draw:page>
'''


def bench_pages(slides, shapes):
    out = []
    for s in range(slides):
        out.append('<draw:page draw:name="S%d" draw:style-name="dp1" draw:master-page-name="Default">' % (s + 1))
        for i in range(shapes):
            x, y = 1 + (i % 10) * 2.3, 1 + (i // 10) * 3.5
            kind = 'draw:rect' if i % 2 == 0 else 'draw:ellipse'
            out.append('<%s draw:style-name="%s" svg:x="%.1fcm" svg:y="%.1fcm" svg:width="2cm" svg:height="3cm">'
                       '<text:p>%d.%d</text:p></%s>' % (kind, 'red' if i % 3 else 'blue', x, y, s + 1, i + 1, kind))
        out.append('</draw:page>')
    return '\n'.join(out)


def main():
    path = sys.argv[1]
    if len(sys.argv) > 3:
        body = bench_pages(int(sys.argv[2]), int(sys.argv[3]))
    else:
        body = FIXTURE.replace('{picture}', base64.b64encode(png(16, 12)).decode())
    with open(path, 'w', encoding='utf-8') as f:
        f.write(HEAD + body + '</office:presentation></office:body></office:document>\n')


if __name__ == '__main__':
    main()
