// Builds the emoji catalogue of the emoji picker from two npm packages fetched by the build: the emoji data
// (names, keywords, groups, skin tones) and one SVG drawing per emoji. Writes <out>/emoji.json (categories in Unicode
// group order, each an array of {code, char, name, types?, keywords?}) and copies the drawings the catalogue names to
// <out>/emojiSvgs/<code>.svg. Emojis without a drawing are left out.
// Usage: node EmojiCatalogue.mjs <data.json> <svg folder> <out folder>
import fs from 'node:fs';
import path from 'node:path';

const [dataFile, svgDir, outDir] = process.argv.slice(2);
const groups = ['Smileys & Emotion', 'People & Body', 'Component', 'Animals & Nature', 'Food & Drink',
                'Travel & Places', 'Activities', 'Objects', 'Symbols', 'Flags'];
const data = JSON.parse(fs.readFileSync(dataFile, 'utf8'));
const svgs = new Set(fs.readdirSync(svgDir).filter((f) => f.endsWith('.svg')).map((f) => f.slice(0, -4)));

// The code of an emoji: lower-case hexadecimal code points without leading zeros, joined by "-".
const code = (hexcode) => hexcode.split('-').map((p) => parseInt(p, 16).toString(16)).join('-');
// The drawing of a code: the same name, else without the variation selectors.
const drawing = (c) => {
  if (svgs.has(c)) return c;
  const plain = c.split('-').filter((p) => p !== 'fe0f').join('-');
  return svgs.has(plain) ? plain : null;
};

const catalogue = {};
for (const name of groups) catalogue[name] = [];
const copies = new Map();
const entries = data.filter((e) => typeof e.group === 'number' && e.group >= 0 && e.group < groups.length)
                    .sort((a, b) => (a.order ?? 0) - (b.order ?? 0));
for (const e of entries) {
  const c = code(e.hexcode);
  const source = drawing(c);
  if (!source) continue;
  const entry = {code: c, char: e.emoji, name: e.label};
  const tones = (e.skins || []).filter((s) => typeof s.tone === 'number');
  if (tones.length === 5) {
    tones.sort((a, b) => a.tone - b.tone);
    const types = tones.map((s) => code(s.hexcode));
    const sources = types.map(drawing);
    if (sources.every((s) => s)) {
      entry.types = types;
      types.forEach((t, i) => copies.set(t, sources[i]));
    }
  }
  const keywords = new Set();
  if (e.group !== 2) {
    keywords.add(e.label.toLowerCase());
    for (const tag of e.tags || []) keywords.add(tag);
  }
  if (keywords.size) entry.keywords = [...keywords];
  copies.set(c, source);
  catalogue[groups[e.group]].push(entry);
}

fs.mkdirSync(path.join(outDir, 'emojiSvgs'), {recursive: true});
for (const [target, source] of copies)
  fs.copyFileSync(path.join(svgDir, source + '.svg'), path.join(outDir, 'emojiSvgs', target + '.svg'));
fs.writeFileSync(path.join(outDir, 'emoji.json'), JSON.stringify(catalogue));
const counts = groups.map((g) => `${g}: ${catalogue[g].length}`).join(', ');
console.log(`emoji catalogue: ${copies.size} drawings; ${counts}`);
