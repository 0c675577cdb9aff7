# Rewrites the scale points of choice parameters in a JUCE-written dsp.ttl.
#
# JUCE 7.0.5 writes a choice parameter with lv2:minimum 0 and lv2:maximum N-1, but gives its scale
# points the normalised values 0, 1/(N-1), ..., 1. Values that reach the plug-in by patch:Set are
# read on the 0..N-1 scale, so each scale point's rdf:value must be its index. Parameters whose
# maximum is 1 (switches) are already right and are left alone. Running it twice changes nothing.
#
# Usage: cmake -DTTL_FILE=<path to dsp.ttl> -P FixLv2ChoiceScalePoints.cmake

if(NOT EXISTS "${TTL_FILE}")
    message(FATAL_ERROR "No such file: ${TTL_FILE}")
endif()

file(READ "${TTL_FILE}" ttl)

# Work parameter by parameter: each description ends with " .\n\n".
string(REPLACE ";" "<SEMICOLON>" ttl "${ttl}")
string(REPLACE " .\n\n" " .\n\n;" ttl "${ttl}")

set(result "")
foreach(block IN LISTS ttl)
    if(block MATCHES "lv2:Parameter" AND block MATCHES "lv2:scalePoint"
       AND block MATCHES "lv2:maximum ([0-9.]+)")
        set(maximum "${CMAKE_MATCH_1}")
        if(NOT maximum STREQUAL "1" AND NOT maximum STREQUAL "1.0")
            set(index 0)
            # Rewrite the scale points front to back with their indices.
            string(REGEX MATCHALL "rdf:value [0-9.e+-]+" points "${block}")
            set(out "")
            set(remaining "${block}")
            foreach(point IN LISTS points)
                string(FIND "${remaining}" "${point}" at)
                string(SUBSTRING "${remaining}" 0 ${at} before)
                string(LENGTH "${point}" len)
                math(EXPR after_at "${at} + ${len}")
                string(SUBSTRING "${remaining}" ${after_at} -1 remaining)
                string(APPEND out "${before}rdf:value ${index}")
                math(EXPR index "${index} + 1")
            endforeach()
            string(APPEND out "${remaining}")
            set(block "${out}")
        endif()
    endif()
    string(APPEND result "${block}")
endforeach()

string(REPLACE "<SEMICOLON>" ";" result "${result}")
file(WRITE "${TTL_FILE}" "${result}")
