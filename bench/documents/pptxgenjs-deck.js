// The deck of deck_bench written with pptxgenjs, the peer a script writer
// would pick: 40 slides, every other one with a photo (beside its bullets, or
// full-bleed with a title), speaker notes on each.
// usage: node pptxgenjs-deck.js PHOTO_DIR OUT.pptx   (NODE_PATH finds pptxgenjs)
"use strict";
const path = require("path");
const PptxGenJS = require("pptxgenjs");

const [photos, out] = process.argv.slice(2);
const pptx = new PptxGenJS();
pptx.layout = "LAYOUT_WIDE";
pptx.title = "Okyanusları Kurtarmak";

const cover = pptx.addSlide();
cover.background = { color: "0B3C5D" };
cover.addText("Okyanusları Kurtarmak", { x: 0.8, y: 2.6, w: 11.7, h: 1.2, fontSize: 44, bold: true, color: "FFFFFF" });
cover.addText("Coğrafya · 10-B", { x: 0.8, y: 3.9, w: 11.7, h: 0.6, fontSize: 22, color: "D9E7F2" });

const bullets = ["Son 40 yılda yüzey ısısı 0,9 °C arttı", "Mercan resiflerinin yarısı risk altında",
                 "2020 | 435", "2025 | 475"];
for (let i = 0; i < 40; ++i) {
    const slide = pptx.addSlide();
    const title = `Slayt ${i + 1}: okyanuslar ve iklim`;
    const photo = i % 2 === 0 ? path.join(photos, `foto${i}.jpg`) : null;
    if (photo && i % 4 !== 0) {
        slide.addImage({ path: photo, x: 0, y: 0, w: 13.33, h: 7.5, sizing: { type: "cover", w: 13.33, h: 7.5 } });
        slide.addText(title, { x: 0.8, y: 5.4, w: 11.7, h: 0.9, fontSize: 36, bold: true, color: "FFFFFF" });
        slide.addText("Foto: Ada", { x: 0.8, y: 6.6, w: 6, h: 0.4, fontSize: 11, color: "FFFFFF" });
    } else {
        slide.addText(title, { x: 0.6, y: 0.4, w: photo ? 6.6 : 12.1, h: 0.9, fontSize: 30, bold: true, color: "0B3C5D" });
        slide.addText(bullets.map((text) => ({ text, options: { bullet: true } })),
                      { x: 0.6, y: 1.5, w: photo ? 6.6 : 12.1, h: 5, fontSize: 20, color: "222222" });
        if (photo) {
            slide.addImage({ path: photo, x: 7.5, y: 1.5, w: 5.3, h: 3.53 });
            slide.addText("Foto: Ada", { x: 7.5, y: 5.1, w: 5.3, h: 0.4, fontSize: 11, color: "666666" });
        }
    }
    slide.addNotes("Bu slaytta dinleyiciye ana fikri iki cümleyle anlat.");
}

pptx.writeFile({ fileName: out }).then(
    () => process.exit(0),
    (error) => {
        console.error(String(error));
        process.exit(1);
    });
