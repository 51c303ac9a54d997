// Readies a browser build's folder for any static host: the service worker gets the build's fingerprint
// (so that a new build replaces the offline copy of the old), and each file that compresses gets its
// precompressed copies beside it (NAME.gz, NAME.br), for a server that sends those to a browser that
// takes them (tools/web/serve.cjs does). Prints the page's bytes, as served plain and compressed.
// Usage: node tools/web/pack.cjs FOLDER
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const COMPRESSED = [".html", ".js", ".wasm", ".data", ".webmanifest"];
// What a first visit downloads: the page, its program and data, the manifest and the icon.
const PAGE = ["index.html", "waymark.js", "waymark.wasm", "waymark.data", "manifest.webmanifest", "icon-256.png",
              "sw.js"];

function pack(folder) {
  const fingerprint = crypto.createHash("sha256");
  for (const f of PAGE.filter((f) => f !== "sw.js")) fingerprint.update(fs.readFileSync(path.join(folder, f)));
  const worker = path.join(folder, "sw.js");
  fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace("@WAYMARK_BUILD@",
                                                                    fingerprint.digest("hex").slice(0, 16)));
  const sizes = {plain: 0, gzip: 0, brotli: 0};
  for (const f of PAGE) {
    const file = path.join(folder, f);
    const bytes = fs.readFileSync(file);
    let gz = bytes.length, br = bytes.length;
    if (COMPRESSED.includes(path.extname(f))) {
      const gzip = zlib.gzipSync(bytes, {level: 9});
      const brotli = zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                               [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
      fs.writeFileSync(file + ".gz", gzip);
      fs.writeFileSync(file + ".br", brotli);
      gz = gzip.length;
      br = brotli.length;
    }
    sizes.plain += bytes.length;
    sizes.gzip += gz;
    sizes.brotli += br;
  }
  return sizes;
}

module.exports = {pack, PAGE};

if (require.main === module) {
  const folder = process.argv[2];
  if (!folder) {
    console.error("usage: node tools/web/pack.cjs FOLDER");
    process.exit(2);
  }
  const s = pack(folder);
  const mb = (n) => (n / 1e6).toFixed(2) + " MB";
  console.log(`pack: the page is ${mb(s.plain)}; ${mb(s.gzip)} gzipped, ${mb(s.brotli)} with brotli`);
}
