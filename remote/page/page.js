// The remote page: the print's snapshot from /api/status, then live from /api/events; the
// control buttons post to /api/pause, /api/resume and /api/abort after a confirmation. The
// token travels in the cookie the link set (same origin only).
"use strict";

const $ = (id) => document.getElementById(id);
let last = null;
let shownLayer = -1;

function duration(ms) {
  if (ms < 0) return "-";
  const s = Math.floor(ms / 1000);
  const two = (n) => String(n).padStart(2, "0");
  return two(Math.floor(s / 3600)) + ":" + two(Math.floor(s / 60) % 60) + ":" + two(s % 60);
}

function finishText(iso) {
  if (!iso) return "-";
  const d = new Date(iso);
  if (isNaN(d.getTime())) return "-";
  const sameDay = d.toDateString() === new Date().toDateString();
  const time = d.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit" });
  return sameDay ? time : d.toLocaleDateString() + " " + time;
}

function show(s) {
  last = s;
  $("state").textContent = s.state || "-";
  $("package").textContent = s.package || "no package";
  $("layer").textContent = s.layer;
  $("layers").textContent = s.layers;
  $("progress").max = Math.max(1, s.layers);
  $("progress").value = Math.max(0, s.layer);
  $("height").textContent = s.height || "-";
  $("elapsed").textContent = duration(s.elapsedMs);
  $("remaining").textContent = duration(s.remainingMs);
  $("finish").textContent = finishText(s.finish);
  $("log").textContent = (s.log || []).join("\n");
  $("controls").hidden = !s.control;
  $("btnPause").textContent = s.canResume ? "Resume" : "Pause";
  $("btnPause").disabled = !(s.canPause || s.canResume);
  $("btnAbort").disabled = !s.canAbort;
  if (s.layer !== shownLayer || !s.package) {
    shownLayer = s.layer;
    const img = $("layerImage");
    img.hidden = !s.package;
    if (s.package) img.src = "/layer.png?n=" + s.layer + "&t=" + Date.now();
  }
  const thumb = $("thumb");
  if (s.package && thumb.dataset.package !== s.package) {
    thumb.dataset.package = s.package;
    thumb.hidden = false;
    thumb.src = "/thumbnail.png?p=" + encodeURIComponent(s.package);
  }
  if (!s.package) thumb.hidden = true;
}

function setOnline(online) {
  $("link").textContent = online ? "live" : "reconnecting";
  $("link").classList.toggle("offline", !online);
}

async function post(path, question) {
  if (!window.confirm(question)) return;
  $("answer").textContent = "";
  try {
    const r = await fetch(path, { method: "POST", credentials: "same-origin" });
    $("answer").textContent = r.ok ? "Sent." : "Refused (" + r.status + ").";
  } catch (e) {
    $("answer").textContent = "Not sent: " + e;
  }
}

$("layerImage").addEventListener("error", () => { $("layerImage").hidden = true; });
$("layerImage").addEventListener("load", () => { $("layerImage").hidden = false; });
$("thumb").addEventListener("error", () => { $("thumb").hidden = true; });
$("btnPause").addEventListener("click", () => {
  if (last && last.canResume) post("/api/resume", "Resume the print?");
  else post("/api/pause", "Pause the print?");
});
$("btnAbort").addEventListener("click", () => post("/api/abort", "Abort the print? It cannot be continued."));

fetch("/api/status", { credentials: "same-origin" })
  .then((r) => (r.ok ? r.json() : null))
  .then((s) => { if (s) show(s); })
  .catch(() => {});

const events = new EventSource("/api/events");
events.addEventListener("status", (e) => { setOnline(true); show(JSON.parse(e.data)); });
events.addEventListener("open", () => setOnline(true));
events.addEventListener("error", () => setOnline(false));
