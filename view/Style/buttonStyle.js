.pragma library
.import QtQuick 2.15 as QtQuick
.import Talvio 1.0 as Talvio
.import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast

// Colour sets of the buttons per interaction state, read once from the palette.
// A "LightBorder" record is a copy of its base with its own focus border.
// The focus state is spelt "keybaordFocused" by every control that reads it.

var main = {
    "color": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "hovered": Talvio.DefaultStyle.main1_600,
        "pressed": Talvio.DefaultStyle.main1_700
    },
    "text": {
        "normal": Talvio.DefaultStyle.main2_700,
        "hovered": Talvio.DefaultStyle.main2_700,
        "pressed": Talvio.DefaultStyle.main2_700
    },
    "image": {
        "normal": Talvio.DefaultStyle.main2_700,
        "hovered": Talvio.DefaultStyle.main2_700,
        "pressed": Talvio.DefaultStyle.main2_700
    }
}

var mainLightBorder = Object.assign({}, main, {
                                   "borderColor": {
                                       "keybaordFocused": Talvio.DefaultStyle.main2_0
                                   }
                               })

var secondary = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_0,
        "hovered": Talvio.DefaultStyle.main1_100,
        "pressed": Talvio.DefaultStyle.main1_500_main
    },
    "text": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "image": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "borderColor": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "keybaordFocused": Talvio.DefaultStyle.main2_900
    }
}

var player = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_0,
        "hovered": Talvio.DefaultStyle.main1_100,
        "pressed": Talvio.DefaultStyle.main1_500_main
    },
    "text": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "pressed": Talvio.DefaultStyle.main1_500_main
    },
    "image": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "pressed": Talvio.DefaultStyle.main1_500_main
    }
}

var tertiary = {
    "color": {
        "normal": Talvio.DefaultStyle.main1_100,
        "hovered": Talvio.DefaultStyle.main1_200,
        "pressed": Talvio.DefaultStyle.main1_300
    },
    "text": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "pressed": Talvio.DefaultStyle.main1_500_main
    },
    "image": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "pressed": Talvio.DefaultStyle.main1_500_main
    }
}

var grey = {
    "color": {
        "normal": Talvio.DefaultStyle.main2_200,
        "hovered": Talvio.DefaultStyle.main2_300,
        "pressed": Talvio.DefaultStyle.main2_400
    },
    "text": {
        "normal": Talvio.DefaultStyle.main2_500_main,
        "pressed": Talvio.DefaultStyle.main2_700
    },
    "image": {
        "normal": Talvio.DefaultStyle.main2_500_main,
        "pressed": Talvio.DefaultStyle.main2_700
    }
}

var phoneRed = {
    "iconSource": Talvio.AppIcons.endCall,
    "color": {
        "normal": Talvio.DefaultStyle.danger_500_main,
        "hovered": Talvio.DefaultStyle.danger_700,
        "pressed": Talvio.DefaultStyle.danger_900
    },
    "text": {
        "normal": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "image": {
        "normal": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    }
}

var phoneRedLightBorder = Object.assign({}, phoneRed, {
                                       "borderColor": {
                                           "keybaordFocused": Talvio.DefaultStyle.main2_0
                                       }
                                   })

var phoneGreen = {
    "iconSource": Talvio.AppIcons.phone,
    "color": {
        "normal": Talvio.DefaultStyle.success_500_main,
        "hovered": Talvio.DefaultStyle.success_700,
        "pressed": Talvio.DefaultStyle.success_900
    },
    "text": {
        "normal": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "image": {
        "normal": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    }
}

var phoneGreenLightBorder = Object.assign({}, phoneGreen, {
                                         "borderColor": {
                                             "keybaordFocused": Talvio.DefaultStyle.main2_0
                                         }
                                     })

var checkable = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_500,
        "hovered": Talvio.DefaultStyle.main2_400,
        "pressed": Talvio.DefaultStyle.main2_400
    },
    "text": {
        "normal": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "image": {
        "normal": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0,
        "checked": Talvio.DefaultStyle.grey_0
    },
    "borderColor": {
        "keybaordFocused": Talvio.DefaultStyle.main2_0
    }
}

var noBackgroundLight = {
    "color": {
        "normal": "#00000000",
        "hovered": "#00000000",
        "pressed": "#00000000",
        "checked": "#00000000"
    },
    "text": {
        "normal": Talvio.DefaultStyle.main2_200,
        "hovered": Talvio.DefaultStyle.main2_300,
        "pressed": Talvio.DefaultStyle.main2_400,
        "checked": Talvio.DefaultStyle.main1_500_main
    },
    "image": {
        "normal": Talvio.DefaultStyle.main2_200,
        "hovered": Talvio.DefaultStyle.main2_300,
        "pressed": Talvio.DefaultStyle.main2_400,
        "checked": Talvio.DefaultStyle.main1_500_main
    },
    "borderColor": {
        "normal": "#00000000",
        "keybaordFocused": Talvio.DefaultStyle.main2_900
    }
}

var noBackground = {
    "color": {
        "normal": "#00000000",
        "hovered": "#00000000",
        "pressed": "#00000000",
        "checked": "#00000000"
    },
    "text": {
        "normal": Talvio.DefaultStyle.main2_600,
        "hovered": Talvio.DefaultStyle.main2_700,
        "pressed": Talvio.DefaultStyle.main2_800,
        "checked": Talvio.DefaultStyle.main1_500_main
    },
    "image": {
        "normal": Talvio.DefaultStyle.main2_600,
        "hovered": Talvio.DefaultStyle.main2_700,
        "pressed": Talvio.DefaultStyle.main2_800,
        "checked": Talvio.DefaultStyle.main1_500_main
    },
    "borderColor": {
        "normal": "#00000000",
        "keybaordFocused": Talvio.DefaultStyle.main2_900
    }
}

var noBackgroundLightBorder = Object.assign({}, noBackground)

var noBackgroundRed = {
    "color": {
        "normal": "#00000000",
        "hovered": "#00000000",
        "pressed": "#00000000"
    },
    "text": {
        "normal": Talvio.DefaultStyle.danger_500_main,
        "hovered": Talvio.DefaultStyle.danger_700,
        "pressed": Talvio.DefaultStyle.danger_900
    },
    "image": {
        "normal": Talvio.DefaultStyle.danger_500_main,
        "hovered": Talvio.DefaultStyle.danger_700,
        "pressed": Talvio.DefaultStyle.danger_900,
        "checked": Talvio.DefaultStyle.danger_900
    }
}

var noBackgroundOrange = {
    "color": {
        "normal": "#00000000",
        "hovered": "#00000000",
        "pressed": "#00000000"
    },
    "text": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "hovered": Talvio.DefaultStyle.main1_600,
        "pressed": Talvio.DefaultStyle.main1_700
    },
    "image": {
        "normal": Talvio.DefaultStyle.main1_500_main,
        "hovered": Talvio.DefaultStyle.main1_600,
        "pressed": Talvio.DefaultStyle.main1_700
    }
}

var popupButton = {
    "color": {
        "normal": "#00000000",
        "hovered": Talvio.DefaultStyle.grey_100,
        "pressed": Talvio.DefaultStyle.main2_300
    },
    "text": {
        "normal": Talvio.DefaultStyle.main2_600,
        "hovered": Talvio.DefaultStyle.main2_600,
        "pressed": Talvio.DefaultStyle.main2_600
    },
    "image": {
        "normal": Talvio.DefaultStyle.main2_600,
        "hovered": Talvio.DefaultStyle.main2_600,
        "pressed": Talvio.DefaultStyle.main2_600
    }
}

var hoveredBackground = {
    "color": {
        "normal": "#00000000",
        "hovered": Talvio.DefaultStyle.main2_100,
        "pressed": Talvio.DefaultStyle.main2_100
    },
    "text": {
        "normal": Talvio.DefaultStyle.main2_500_main,
        "hovered": Talvio.DefaultStyle.main2_500_main,
        "pressed": Talvio.DefaultStyle.main2_500_main
    },
    "image": {
        "normal": Talvio.DefaultStyle.main2_500_main,
        "hovered": Talvio.DefaultStyle.main2_500_main,
        "pressed": Talvio.DefaultStyle.main2_500_main
    }
}

var hoveredBackgroundRed = {
    "color": {
        "normal": "#00000000",
        "hovered": Talvio.DefaultStyle.main2_100,
        "pressed": Talvio.DefaultStyle.main2_100
    },
    "text": {
        "normal": Talvio.DefaultStyle.danger_500_main,
        "hovered": Talvio.DefaultStyle.danger_700,
        "pressed": Talvio.DefaultStyle.danger_900
    },
    "image": {
        "normal": Talvio.DefaultStyle.danger_500_main,
        "hovered": Talvio.DefaultStyle.danger_700,
        "pressed": Talvio.DefaultStyle.danger_900
    }
}

var numericPad = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_0,
        "hovered": Talvio.DefaultStyle.grey_200,
        "pressed": Talvio.DefaultStyle.grey_300
    },
    "text": {
        "normal": Talvio.DefaultStyle.main2_600,
        "pressed": Talvio.DefaultStyle.main2_700
    }
}

var toast = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_0,
        "hovered": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "text": {
        "normal": Talvio.DefaultStyle.success_500_main,
        "pressed": Talvio.DefaultStyle.success_700
    },
    "borderColor": {
        "normal": Talvio.DefaultStyle.success_500_main,
        "keybaordFocused": Talvio.DefaultStyle.main2_900
    }
}

var securityToast = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_0,
        "hovered": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "text": {
        "normal": Talvio.DefaultStyle.info_500_main,
        "pressed": Talvio.DefaultStyle.info_500_main
    },
    "borderColor": {
        "normal": Talvio.DefaultStyle.info_500_main,
        "keybaordFocused": Talvio.DefaultStyle.main2_900
    }
}

var securityToastError = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_0,
        "hovered": Talvio.DefaultStyle.grey_0,
        "pressed": Talvio.DefaultStyle.grey_0
    },
    "text": {
        "normal": Talvio.DefaultStyle.danger_500_main,
        "pressed": Talvio.DefaultStyle.danger_500_main
    },
    "borderColor": {
        "normal": Talvio.DefaultStyle.danger_500_main,
        "keybaordFocused": Talvio.DefaultStyle.main2_900
    }
}

var whiteSelected = {
    "color": {
        "normal": Talvio.DefaultStyle.grey_0,
        "hovered": Talvio.DefaultStyle.main2_100,
        "selected": Talvio.DefaultStyle.grey_200
    },
    "borderColor": {
        "keybaordFocused": Talvio.DefaultStyle.main2_900
    }
}

var hoveredBackgroundBis = {
    "color": {
        "normal": "#00000000",
        "hovered": Talvio.DefaultStyle.main2_100,
        "pressed": Talvio.DefaultStyle.main2_100
    }
}

// Every record's texts (4.5 to 1) and icons (3 to 1) are readable on the record's background in each state: a colour
// that is not is brought toward white or black (its hue kept). A transparent background shows the panels the buttons
// sit on (grey_0). A state without colours of its own is judged with the normal ones and keeps the buttons' own
// fallback when that is readable.
function readableRecord(record) {
    if (!record.color || !record.color.normal)
        return
    var states = ["normal", "hovered", "pressed"]
    if (record.color.checked)
        states.push("checked")
    var parts = [["text", Contrast.textRatio], ["image", Contrast.largeRatio]]
    for (var j = 0; j < parts.length; ++j) {
        var set = record[parts[j][0]]
        if (!set || !set.normal)
            continue
        var given = Object.assign({}, set)
        for (var i = 0; i < states.length; ++i) {
            var state = states[i]
            var background = record.color[state] || record.color.normal
            if (Contrast.alpha(background) === 0)
                background = Talvio.DefaultStyle.grey_0
            if (given[state] || state === "normal") {
                set[state] = Contrast.readable(given[state], background, parts[j][1])
                continue
            }
            // What the buttons show without a colour of the state: the normal one a little darker.
            var fallback = Contrast.darker(set.normal, state === "hovered" ? 1.05 : 1.1)
            if (Contrast.ratio(fallback, background) < parts[j][1])
                set[state] = Contrast.readable(given.normal, background, parts[j][1])
        }
    }
}
[main, mainLightBorder, secondary, player, tertiary, grey, phoneRed, phoneRedLightBorder, phoneGreen, phoneGreenLightBorder, checkable, noBackgroundLight, noBackground, noBackgroundLightBorder, noBackgroundRed, noBackgroundOrange, popupButton, hoveredBackground, hoveredBackgroundRed, numericPad, toast, securityToast, securityToastError, whiteSelected, hoveredBackgroundBis].forEach(readableRecord)
