// The page's side of the browser backend (platform/web/page.h): each function hands over to
// the page object that web/page.js sets up as Module.page.
mergeInto(LibraryManager.library, {
  binora_page_next_event: function (values, text, textSize) {
    var e = Module.page.takeEvent();
    if (!e) return 0;
    for (var i = 0; i < 4; ++i) HEAPF64[(values >> 3) + i] = e.v[i] || 0;
    stringToUTF8(e.text || '', text, textSize);
    return e.kind;
  },
  binora_page_present: function (rgba, pointer, x, y, x0, y0, x1, y1) {
    Module.page.present(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), pointer !== 0 ? [x, y] : null, [x0, y0, x1, y1]);
  },
  binora_page_text_mode: function (on) {
    Module.page.textMode(on !== 0);
  },
  binora_page_text: function (lines) {
    Module.page.text(UTF8ToString(lines));
  },
  binora_page_text_input: function (on) {
    Module.page.textInput(on !== 0);
  },
  binora_page_ended: function () {
    Module.page.ended();
  },
  binora_page_sleep__deps: ['$Asyncify'],
  binora_page_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(ms, wakeUp);
    });
  },
  binora_page_now_ms: function () {
    return performance.now();
  },
  binora_page_virtual_limit_ms: function () {
    return Module.page.virtualLimitMs();
  },
  binora_page_virtual_clock_start: function () {
    return Module.page.virtualClockStart();
  },
  binora_page_report: function (nowMs, ticks, waiting, paused) {
    Module.page.report(nowMs, ticks, waiting !== 0, paused !== 0);
  },
});
