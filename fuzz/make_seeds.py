#!/usr/bin/env python3
"""Writes the seed corpus of the workbook reader's fuzz target into corpus/.

The seeds are small workbooks built part by part (every cell kind, number
formats, shared and inline strings, the 1904 system, relationships written in
different ways) and a few broken or hostile files. Re-running gives the same
bytes, so the corpus in the repository can be regenerated and checked.
"""
import io
import pathlib
import zipfile

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
RNS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
PKG = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'


def workbook(sheet_data, shared=None, styles=None, pr="", target="worksheets/sheet1.xml", name="hs1"):
    parts = {
        "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": f'<Relationships {PKG}><Relationship Id="rId1" Type="{REL}officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f'<workbook {NS} {RNS}>{pr}<sheets><sheet name="{name}" sheetId="1" r:id="rId1"/></sheets></workbook>',
    }
    rels = f'<Relationship Id="rId1" Type="{REL}worksheet" Target="{target}"/>'
    if shared is not None:
        rels += f'<Relationship Id="rId2" Type="{REL}sharedStrings" Target="sharedStrings.xml"/>'
        parts["xl/sharedStrings.xml"] = f"<sst {NS}>{shared}</sst>"
    if styles is not None:
        rels += f'<Relationship Id="rId3" Type="{REL}styles" Target="styles.xml"/>'
        parts["xl/styles.xml"] = f"<styleSheet {NS}>{styles}</styleSheet>"
    parts["xl/_rels/workbook.xml.rels"] = f"<Relationships {PKG}>{rels}</Relationships>"
    parts["xl/worksheets/sheet1.xml"] = f"<worksheet {NS}><sheetData>{sheet_data}</sheetData></worksheet>"
    return parts


def zipped(parts):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text)
    return out.getvalue()


STYLES = ('<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>'
          '<numFmt numFmtId="165" formatCode="[h]:mm:ss"/></numFmts>'
          '<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="20"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs>')

SEEDS = {
    "kinds.xlsx": workbook(
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1"><v>120</v></c>'
        '<c r="D1"><v>116.4</v></c><c r="E1" t="b"><v>1</v></c><c r="F1" t="e"><v>#N/A</v></c></row>'
        '<row r="3"><c r="B3" s="1"><v>45052</v></c><c r="C3" s="2"><v>0.378472222222222</v></c>'
        '<c r="D3" s="3"><v>45052.5</v></c><c r="E3" s="4"><v>1.25</v></c><c r="H3"><f>SUM(C1:D1)</f><v>236.4</v></c></row>',
        shared='<si><t>序号</t></si><si><r><t xml:space="preserve">丙寅 </t></r><r><t>甲子</t></r><rPh><t>x</t></rPh></si>',
        styles=STYLES),
    "inline_1904.xlsx": workbook(
        '<row><c t="inlineStr"><is><t>2023/5/6</t></is></c><c t="inlineStr"><is><t>9:05</t></is></c>'
        '<c s="1"><v>43590</v></c><c t="d"><v>2023-05-06T09:05:00</v></c><c t="str"><v>a_x000D_b</v></c></row>',
        styles=STYLES, pr='<workbookPr date1904="1"/>'),
    "absolute_target.xlsx": workbook('<row r="2"><c r="XFD2"><v>1</v></c></row>', target="/xl/worksheets/sheet1.xml"),
    "doctype.xlsx": {**workbook(""), "xl/worksheets/sheet1.xml":
                     '<?xml version="1.0"?><!DOCTYPE w [<!ENTITY e SYSTEM "file:///etc/passwd">]><worksheet>&e;</worksheet>'},
    "broken_xml.xlsx": {**workbook(""), "xl/worksheets/sheet1.xml": "<worksheet><sheetData><row><c><v>1</row>"},
    "bad_shared_index.xlsx": workbook('<row><c t="s"><v>7</v></c></row>', shared="<si><t>a</t></si>"),
}

RAW = {
    "not_a_zip.txt": "姓名,性别\n张三,男\n".encode(),
    "compound.bin": bytes.fromhex("D0CF11E0A1B11AE1") + bytes(56) + "EncryptionInfo".encode("utf-16-le"),
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus"
    folder.mkdir(exist_ok=True)
    for name, parts in SEEDS.items():
        (folder / name).write_bytes(zipped(parts))
    truncated = zipped(SEEDS["kinds.xlsx"])
    (folder / "truncated.xlsx").write_bytes(truncated[: len(truncated) // 2])
    for name, data in RAW.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
