# Reads a presentation package with lxml and prints what the tests look at
# as one JSON object: entry order, relationships, content types, and every
# slide's and notes page's shapes with their geometry and text runs.
import json
import sys
import zipfile

from lxml import etree

NS = {
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "p": "http://schemas.openxmlformats.org/presentationml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
}


def num(value):
    return None if value is None else int(value)


def colour(element):
    if element is None:
        return None
    rgb = element.find("a:srgbClr", NS)
    return None if rgb is None else rgb.get("val")


def paragraph(p):
    ppr = p.find("a:pPr", NS)
    runs = []
    for r in p.findall("a:r", NS):
        rpr = r.find("a:rPr", NS)
        runs.append({
            "text": r.findtext("a:t", default="", namespaces=NS),
            "sz": num(rpr.get("sz")) if rpr is not None else None,
            "b": rpr.get("b") if rpr is not None else None,
            "lang": rpr.get("lang") if rpr is not None else None,
            "colour": colour(rpr.find("a:solidFill", NS)) if rpr is not None else None,
        })
    out = {"runs": runs, "text": "".join(r["text"] for r in runs)}
    if ppr is not None:
        out["algn"] = ppr.get("algn")
        out["marL"] = num(ppr.get("marL"))
        out["indent"] = num(ppr.get("indent"))
        spc = ppr.find("a:spcBef/a:spcPts", NS)
        out["spcBef"] = num(spc.get("val")) if spc is not None else None
        bu = ppr.find("a:buChar", NS)
        out["bullet"] = bu.get("char") if bu is not None else None
        out["buColour"] = colour(ppr.find("a:buClr", NS))
        out["pPr"] = True
    return out


def shape(element):
    tag = etree.QName(element).localname
    c = element.find(".//p:cNvPr", NS)
    off = element.find("./p:spPr/a:xfrm/a:off", NS)
    ext = element.find("./p:spPr/a:xfrm/a:ext", NS)
    geom = element.find("./p:spPr/a:prstGeom", NS)
    body = element.find("./p:txBody/a:bodyPr", NS)
    src = element.find("./p:blipFill/a:srcRect", NS)
    blip = element.find("./p:blipFill/a:blip", NS)
    grad = element.find("./p:spPr/a:gradFill", NS)
    out = {
        "kind": tag,
        "id": num(c.get("id")),
        "name": c.get("name"),
        "x": num(off.get("x")) if off is not None else None,
        "y": num(off.get("y")) if off is not None else None,
        "w": num(ext.get("cx")) if ext is not None else None,
        "h": num(ext.get("cy")) if ext is not None else None,
        "geom": geom.get("prst") if geom is not None else None,
        "fill": colour(element.find("./p:spPr/a:solidFill", NS)),
        "txBox": element.find("./p:nvSpPr/p:cNvSpPr", NS) is not None
        and element.find("./p:nvSpPr/p:cNvSpPr", NS).get("txBox"),
        "anchor": body.get("anchor") if body is not None else None,
        "autofit": body is not None and body.find("a:normAutofit", NS) is not None,
        "paragraphs": [paragraph(p) for p in element.findall("./p:txBody/a:p", NS)],
    }
    if src is not None:
        out["crop"] = {k: int(v) for k, v in src.attrib.items()}
    if blip is not None:
        out["embed"] = blip.get("{%s}embed" % NS["r"])
    if grad is not None:
        out["stops"] = [[int(gs.get("pos")), gs.find("a:srgbClr", NS).get("val"),
                         int(gs.find("a:srgbClr/a:alpha", NS).get("val"))] for gs in grad.findall("a:gsLst/a:gs", NS)]
    return out


def tree(root):
    sp = root.find(".//p:spTree", NS)
    return [shape(e) for e in sp if etree.QName(e).localname in ("sp", "pic")]


def main(path):
    z = zipfile.ZipFile(path)
    names = [i.filename for i in z.infolist()]
    out = {"entries": names, "rels": {}, "slides": {}, "notes": {}, "overrides": [], "defaults": {}}
    for name in names:
        data = z.read(name)
        if name.endswith(".rels"):
            root = etree.fromstring(data)
            out["rels"][name] = [[r.get("Id"), r.get("Type").rsplit("/", 1)[1], r.get("Target")]
                                 for r in root.findall("rel:Relationship", NS)]
        elif name == "[Content_Types].xml":
            root = etree.fromstring(data)
            out["overrides"] = [o.get("PartName") for o in root.findall("ct:Override", NS)]
            out["defaults"] = {d.get("Extension"): d.get("ContentType") for d in root.findall("ct:Default", NS)}
        elif name.startswith("ppt/slides/slide"):
            root = etree.fromstring(data)
            n = name[len("ppt/slides/slide"):-4]
            bg = root.find(".//p:bg/p:bgPr/a:solidFill", NS)
            out["slides"][n] = {"bg": colour(bg), "shapes": tree(root)}
        elif name.startswith("ppt/notesSlides/notesSlide"):
            root = etree.fromstring(data)
            n = name[len("ppt/notesSlides/notesSlide"):-4]
            out["notes"][n] = tree(root)
        elif name.endswith(".xml"):
            etree.fromstring(data)  # every part must at least be well formed
    pres = etree.fromstring(z.read("ppt/presentation.xml"))
    out["slideIds"] = [[int(s.get("id")), s.get("{%s}id" % NS["r"])] for s in pres.findall(".//p:sldId", NS)]
    out["notesMasterId"] = pres.find(".//p:notesMasterId", NS).get("{%s}id" % NS["r"])
    print(json.dumps(out, ensure_ascii=False))


main(sys.argv[1])
