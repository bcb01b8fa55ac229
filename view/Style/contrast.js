.pragma library

// Contrast of colours as the accessibility guidelines measure it (WCAG 2: relative luminance, ratios from 1 to 21),
// and the nearest colour of the same hue that is readable on a background. Colours are "#RRGGBB" or "#AARRGGBB"
// texts, or colour values (their text form is read).

// Text needs 4.5 to 1 against its background; large text (from 24 pixels, or bold from 19) and icons need 3 to 1.
var textRatio = 4.5
var largeRatio = 3

function channels(color) {
    var text = String(color)
    if (text.length === 9)
        text = "#" + text.substring(3)
    if (text.length !== 7 || text[0] !== "#")
        return null
    return [parseInt(text.substring(1, 3), 16), parseInt(text.substring(3, 5), 16), parseInt(text.substring(5, 7), 16)]
}

function alpha(color) {
    var text = String(color)
    return text.length === 9 ? parseInt(text.substring(1, 3), 16) / 255 : 1
}

function luminance(color) {
    var c = channels(color)
    if (!c)
        return 0
    var linear = c.map(function (value) {
        var v = value / 255
        return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
    })
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
}

function ratio(foreground, background) {
    var a = luminance(foreground), b = luminance(background)
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)
}

function hex(c) {
    return "#" + c.map(function (value) {
        var text = Math.round(value).toString(16).toUpperCase()
        return text.length === 1 ? "0" + text : text
    }).join("")
}

// The colour darker by the factor, as Qt.darker makes it (its value divided, its hue and saturation kept).
function darker(color, factor) {
    var c = channels(color)
    return c ? hex(c.map(function (value) { return value / factor })) : color
}

// The colour itself when it reaches the ratio on the background; otherwise the colour mixed toward white (on a dark
// background) or black (on a light one), in steps of a twentieth, until it does.
function readable(foreground, background, minimum) {
    var wanted = minimum === undefined ? textRatio : minimum
    var c = channels(foreground)
    if (!c || !channels(background) || ratio(foreground, background) >= wanted)
        return foreground
    var towards = luminance(background) < 0.18 ? 255 : 0
    for (var step = 1; step <= 20; ++step) {
        var mixed = hex(c.map(function (value) { return value + (towards - value) * step / 20 }))
        if (ratio(mixed, background) >= wanted)
            return mixed
    }
    return towards === 255 ? "#FFFFFF" : "#000000"
}
