// A static file server for the browser build, on loopback unless told otherwise. It sends a file's
// precompressed copy (NAME.br, NAME.gz, made by tools/web/pack.cjs) to a browser that takes it, and no
// special headers: the page needs none. http://127.0.0.1 is a secure context, so the page's service
// worker (offline play) registers there.
// Usage: node tools/web/serve.cjs [FOLDER] [PORT] [HOST]   (default build/web, 8080, 127.0.0.1)
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};
// The copies a request may be answered with, best first.
const ENCODINGS = [["br", ".br"], ["gzip", ".gz"]];

function accepts(req, encoding) {
  return String(req.headers["accept-encoding"] || "").split(",").some((e) => {
    const [name, ...params] = e.trim().split(";");
    return name.trim() === encoding && !params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p));
  });
}

function statFile(file) {
  return new Promise((resolve) => fs.stat(file, (err, st) => resolve(!err && st.isFile() ? st : null)));
}

// mounts: {"/": folder, "/examples/": folder}; a request outside every mount's folder is refused.
// options.sent, when given, counts the bytes of each answer's body as sent.
function serve(mounts, port = 0, host = "127.0.0.1", options = {}) {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const server = http.createServer(async (req, res) => {
    let urlPath;
    try {
      urlPath = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (urlPath.endsWith("/")) urlPath += "index.html";
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405).end();
      return;
    }
    const prefix = prefixes.find((p) => urlPath.startsWith(p));
    if (prefix === undefined) {
      res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
      return;
    }
    const root = path.resolve(mounts[prefix]);
    const file = path.resolve(root, "." + path.posix.normalize("/" + urlPath.slice(prefix.length)));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const st = await statFile(file);
    if (!st) {
      res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
      return;
    }
    let body = file, size = st.size;
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      "Vary": "Accept-Encoding",
    };
    for (const [encoding, suffix] of ENCODINGS) {
      if (!accepts(req, encoding)) continue;
      const copy = await statFile(file + suffix);
      // A copy older than its file is from an earlier build: the file itself goes out.
      if (!copy || copy.mtimeMs < st.mtimeMs) continue;
      body = file + suffix;
      size = copy.size;
      headers["Content-Encoding"] = encoding;
      break;
    }
    headers["Content-Length"] = size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    if (options.sent) options.sent.push({path: urlPath, bytes: size, encoding: headers["Content-Encoding"] || ""});
    fs.createReadStream(body).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

module.exports = {serve, accepts};

if (require.main === module) {
  const folder = process.argv[2] || "build/web";
  const port = Number(process.argv[3] || 8080);
  const host = process.argv[4] || "127.0.0.1";
  serve({"/": folder}, port, host).then((s) => {
    console.log(`serving ${folder} on http://${host}:${s.address().port}/ (Ctrl-C ends it)`);
  });
}
