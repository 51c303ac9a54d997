// A static file server for the browser build, on loopback only. It sends the two headers that let the
// page use threads (SharedArrayBuffer needs a cross-origin isolated page):
//   Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy: require-corp
// Usage: node tools/web/serve.cjs [FOLDER] [PORT]   (default build/web, 8080); open http://127.0.0.1:PORT/
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png",
};

// mounts: {"/": folder, "/examples/": folder}; a request outside every mount's folder is refused.
function serve(mounts, port = 0, host = "127.0.0.1") {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const server = http.createServer((req, res) => {
    let urlPath;
    try {
      urlPath = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (urlPath.endsWith("/")) urlPath += "index.html";
    const prefix = prefixes.find((p) => urlPath.startsWith(p));
    const root = path.resolve(mounts[prefix]);
    const file = path.resolve(root, "." + path.posix.normalize("/" + urlPath.slice(prefix.length)));
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405).end();
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
        "Cache-Control": "no-store",
      });
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

module.exports = {serve};

if (require.main === module) {
  const folder = process.argv[2] || "build/web";
  const port = Number(process.argv[3] || 8080);
  serve({"/": folder}, port).then((s) => {
    console.log(`serving ${folder} on http://127.0.0.1:${s.address().port}/ (Ctrl-C ends it)`);
  });
}
