// The predefined functions of proxy auto-configuration scripts, in JavaScript (ES5).
#include "Prelude.h"

// Evaluates to a function, not to the helpers: the wrapper runs at once, hangs the predefined
// functions on the global object and returns a setter that replaces `clock`, which they share
// through the closure. Until it is called the time is 1970. now() adds the offset and reads UTC
// fields, so the engine's own time zone plays no part: an offset of 120 moves 23:00 to 01:00 next
// day. The ranges strip "GMT" first, then compare numbers through within(): "FRI" to "MON" is 5 to
// 1, which takes 5, 6, 0 and 1. `dnsResolve` is looked up at each call, so it may be defined after
// this script has run.
const char kPreludeScript[] = R"JS((function (global) {
  // The time the program sent with the request: milliseconds since 1970, local offset in minutes.
  var clock = [0, 0];
  var days = ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"];
  var months = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"];

  // The time now in local time, or in GMT.
  function now(gmt) {
    var d = new Date(clock[0] + (gmt ? 0 : clock[1] * 60000));
    return {
      y: d.getUTCFullYear(), m: d.getUTCMonth(), d: d.getUTCDate(), weekday: d.getUTCDay(),
      seconds: d.getUTCHours() * 3600 + d.getUTCMinutes() * 60 + d.getUTCSeconds()
    };
  }
  // The arguments as a list, and whether a last "GMT" (taken off) asked for GMT.
  function takeArguments(args) {
    var list = Array.prototype.slice.call(args);
    var gmt = list.length > 0 && list[list.length - 1] === "GMT";
    if (gmt) list.pop();
    return { list: list, gmt: gmt };
  }
  // Whether the value lies from low to high inclusive, round the end when low is after high.
  function within(value, low, high) {
    return low <= high ? value >= low && value <= high : value >= low || value <= high;
  }
  function isWhole(value) { return typeof value === "number" && value === Math.floor(value); }
  // A dotted IPv4 address as a number, or null.
  function addressNumber(text) {
    var parts = String(text).split(".");
    if (parts.length !== 4) return null;
    var n = 0;
    for (var i = 0; i < 4; i++) {
      if (!/^[0-9]{1,3}$/.test(parts[i]) || Number(parts[i]) > 255) return null;
      n = n * 256 + Number(parts[i]);
    }
    return n;
  }
  // Shell expression matching: "*" any run of characters, "?" any one, all else itself.
  function matchShell(text, pattern) {
    var t = 0, p = 0, star = -1, mark = 0;
    while (t < text.length) {
      var c = p < pattern.length ? pattern.charAt(p) : "";
      if (c === "*") {
        star = p++;
        mark = t;
      } else if (c !== "" && (c === "?" || c === text.charAt(t))) {
        t++;
        p++;
      } else if (star >= 0) {
        p = star + 1;
        t = ++mark;
      } else {
        return false;
      }
    }
    while (pattern.charAt(p) === "*") p++;
    return p === pattern.length;
  }
  // One end of a date range: days (1-31), a month name, years (above 31), in that order.
  function dateEnd(fields) {
    var kinds = "", value = { d: 0, m: 0, y: 0 };
    for (var i = 0; i < fields.length; i++) {
      var field = fields[i], kind;
      if (isWhole(field) && field >= 1 && field <= 31) kind = "d";
      else if (isWhole(field) && field > 31) kind = "y";
      else if (months.indexOf(field) >= 0) kind = "m";
      else return null;
      if (kinds !== "" && "dmy".indexOf(kind) <= "dmy".indexOf(kinds.charAt(kinds.length - 1))) return null;
      kinds += kind;
      value[kind] = kind === "m" ? months.indexOf(field) : field;
    }
    return { kinds: kinds, value: dateNumber(value, kinds) };
  }
  // The fields a range names, as one number that orders dates.
  function dateNumber(value, kinds) {
    var n = kinds.indexOf("y") >= 0 ? value.y : 0;
    if (kinds.indexOf("m") >= 0) n = n * 12 + value.m;
    if (kinds.indexOf("d") >= 0) n = n * 32 + value.d;
    return n;
  }

  global.isPlainHostName = function (host) { return String(host).indexOf(".") < 0; };
  global.dnsDomainIs = function (host, domain) {
    host = String(host).toLowerCase();
    domain = String(domain).toLowerCase();
    return host.length >= domain.length && host.substring(host.length - domain.length) === domain;
  };
  global.localHostOrDomainIs = function (host, hostdom) {
    host = String(host).toLowerCase();
    hostdom = String(hostdom).toLowerCase();
    return host === hostdom || (host.indexOf(".") < 0 && hostdom.substring(0, host.length + 1) === host + ".");
  };
  global.isResolvable = function (host) { return global.dnsResolve(String(host)) !== null; };
  global.isInNet = function (host, pattern, mask) {
    var address = addressNumber(host);
    if (address === null) {
      var resolved = global.dnsResolve(String(host));
      address = resolved === null ? null : addressNumber(resolved);
    }
    var p = addressNumber(pattern), m = addressNumber(mask);
    if (address === null || p === null || m === null) return false;
    return ((address & m) >>> 0) === ((p & m) >>> 0);
  };
  global.dnsDomainLevels = function (host) { return String(host).split(".").length - 1; };
  global.shExpMatch = function (text, pattern) { return matchShell(String(text), String(pattern)); };
  global.weekdayRange = function () {
    var a = takeArguments(arguments);
    if (a.list.length < 1 || a.list.length > 2) return false;
    var low = days.indexOf(a.list[0]), high = a.list.length > 1 ? days.indexOf(a.list[1]) : low;
    return low >= 0 && high >= 0 && within(now(a.gmt).weekday, low, high);
  };
  global.dateRange = function () {
    var a = takeArguments(arguments), n = a.list.length;
    if (n !== 1 && n !== 2 && n !== 4 && n !== 6) return false;
    var low = dateEnd(a.list.slice(0, n === 1 ? 1 : n / 2));
    var high = n === 1 ? low : dateEnd(a.list.slice(n / 2));
    if (!low || !high || low.kinds !== high.kinds) return false;
    var value = dateNumber(now(a.gmt), low.kinds);
    if (low.kinds.indexOf("y") >= 0) return value >= low.value && value <= high.value;
    return within(value, low.value, high.value);
  };
  // Two hours run from the first up to the second (9, 17 is 9:00 to 16:59:59); hours and
  // minutes to the end of the last minute; with seconds to the last second. Like the day and
  // date ranges, a range that ends before it starts runs round (22, 6 is the night).
  global.timeRange = function () {
    var a = takeArguments(arguments), n = a.list.length, v = a.list;
    for (var i = 0; i < n; i++) if (!isWhole(v[i])) return false;
    var t = now(a.gmt).seconds;
    if (n === 1) return Math.floor(t / 3600) === v[0];
    if (n === 2) return v[0] !== v[1] && within(t, v[0] * 3600, v[1] * 3600 - 1);
    if (n === 4) return within(t, v[0] * 3600 + v[1] * 60, v[2] * 3600 + v[3] * 60 + 59);
    if (n === 6) return within(t, v[0] * 3600 + v[1] * 60 + v[2], v[3] * 3600 + v[4] * 60 + v[5]);
    return false;
  };
  global.alert = function () {};

  // The confined process cannot read the system's clock: the date object and the performance
  // timer read the program's.
  var SystemDate = Date;
  function ClockDate() {
    if (!(this instanceof ClockDate)) return new SystemDate(clock[0]).toString();
    if (arguments.length === 0) return new SystemDate(clock[0]);
    var args = [null].concat(Array.prototype.slice.call(arguments));
    return new (Function.prototype.bind.apply(SystemDate, args))();
  }
  ClockDate.prototype = SystemDate.prototype;
  ClockDate.prototype.constructor = ClockDate;
  ClockDate.now = function () { return clock[0]; };
  ClockDate.parse = SystemDate.parse;
  ClockDate.UTC = SystemDate.UTC;
  global.Date = ClockDate;
  if (typeof performance === "object" && performance) performance.now = function () { return clock[0]; };

  return function (milliseconds, offsetMinutes) { clock = [milliseconds, offsetMinutes]; };
})(this))JS";
