pragma Singleton
import QtQuick

// Calendar days as yyyymmdd numbers, to and from "yyyy-MM-dd" texts, for the
// date-range picker (numbers compare and survive years below 100 unchanged).
QtObject {
    function key(text) {
        if (!text || text.length < 10) return 0
        const p = text.split("-")
        return parseInt(p[0], 10) * 10000 + parseInt(p[1], 10) * 100 + parseInt(p[2], 10)
    }
    function pad(n, w) {
        let s = "" + n
        while (s.length < w) s = "0" + s
        return s
    }
    function text(k) {
        if (k <= 0) return ""
        return pad(Math.floor(k / 10000), 4) + "-" + pad(Math.floor(k / 100) % 100, 2) + "-" + pad(k % 100, 2)
    }
}
