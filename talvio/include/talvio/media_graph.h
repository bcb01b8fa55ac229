// Media library C layer: how it behaves.
//
// **Built:** `talvio_core_get_sx_factory(toC(core))`, card manager (the core's audio devices by identifier), card
// reader and writer filters (device open while a ticker runs the graph; capture/playback gain methods; rate and channel
// methods; a file device reads at its file's format), level meter (`SX_VOLUME_ID`: level of its last 1024 samples in
// dBFS, read by method or told after each measure by the `SX_VOLUME_EVENT_LEVEL` notification), resampler
// (`SX_RESAMPLE_ID`: channel count, then rate by linear interpolation), links of pins 0-3, a ticker thread running the
// connected graph every 10 ms (sources first); notifications called outside the filter's lock; writers drop what does
// not fit rather than wait
//
// **Not there yet:** other filter kinds (logged, null)

/* C functions of the SIP core's media library: sound cards and small processing graphs (a capture card's reader,
 * level meters, a resampler, a playback card's writer) run by a ticker thread. Used by the microphone test of the
 * settings pages. Sound cards are the core's audio devices, found by their identifiers ("<driver>: <device name>"). */
#ifndef TALVIO_MEDIA_GRAPH_H
#define TALVIO_MEDIA_GRAPH_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TalvioCoreC talvio_core_t;
typedef struct SxFactory SxFactory;
typedef struct SxSndCardManager SxSndCardManager;
typedef struct SxSndCard SxSndCard;
typedef struct SxFilter SxFilter;
typedef struct SxTicker SxTicker;

/* Called with (user data, filter, event identifier, argument) on the ticker's thread, outside the filter's lock. */
typedef void (*SxFilterNotifyFunc)(void *user_data, SxFilter *filter, unsigned int event_id, void *arg);

/* Filter kinds of sx_factory_create_filter. */
#define SX_RESAMPLE_ID 41 /* sample-rate and channel converter */
#define SX_VOLUME_ID 43   /* level meter: passes its input through and measures it */

/* Methods of sx_filter_call_method; each argument points to a 4-byte value (int or float). */
#define SX_FILTER_SET_SAMPLE_RATE 0x20004        /* int: input rate (resampler), rate asked of a card */
#define SX_FILTER_GET_SAMPLE_RATE 0x20104        /* int: a card's rate */
#define SX_FILTER_GET_NCHANNELS 0x20504          /* int: a card's channel count */
#define SX_FILTER_SET_NCHANNELS 0x20604          /* int: input channels (resampler), channels asked of a card */
#define SX_FILTER_SET_OUTPUT_SAMPLE_RATE 0x20D04 /* int: output rate (resampler) */
#define SX_FILTER_SET_OUTPUT_NCHANNELS 0x21C04   /* int: output channels (resampler) */
#define SX_VOLUME_GET 0x2B0004                   /* float: level of the last 1024 samples in dBFS, -120 for silence */
#define SX_VOLUME_ENABLE_GAIN_CONTROL 0x2B0204   /* int: 0 off (the only mode there is) */
#define SX_AUDIO_CAPTURE_SET_VOLUME_GAIN 0x40090004  /* float: gain applied to what the card captures */
#define SX_AUDIO_CAPTURE_GET_VOLUME_GAIN 0x40090104  /* float */
#define SX_AUDIO_PLAYBACK_SET_VOLUME_GAIN 0x400A0004 /* float: gain applied to what the card plays */
#define SX_AUDIO_PLAYBACK_GET_VOLUME_GAIN 0x400A0104 /* float */

/* Event of a card's reader or writer: the card runs at another format than announced (read the rate again). */
#define SX_FILTER_OUTPUT_FMT_CHANGED 0x20000
/* Event of a level meter after each measure; the argument points to the level (float, dBFS). */
#define SX_VOLUME_EVENT_LEVEL 0x2B0001

/* The core's media factory (made at the first call, lives as long as the core); null for null. */
SxFactory *talvio_core_get_sx_factory(talvio_core_t *core);
SxSndCardManager *sx_factory_get_snd_card_manager(SxFactory *factory);
/* The card of the core's device list with that identifier, or null. Owned by the manager. */
SxSndCard *sx_snd_card_manager_get_card(SxSndCardManager *manager, const char *id);
/* A reader (capture) or writer (playback) filter of the card; null when the card cannot do it. The device is
 * opened when a ticker starts the graph and closed when it stops. */
SxFilter *sx_snd_card_create_reader(SxSndCard *card);
SxFilter *sx_snd_card_create_writer(SxSndCard *card);
/* A filter of the kind (SX_RESAMPLE_ID, SX_VOLUME_ID); null for another kind. */
SxFilter *sx_factory_create_filter(SxFactory *factory, int id);
void sx_filter_add_notify_callback(SxFilter *filter, SxFilterNotifyFunc fn, void *user_data, int synchronous);
/* 0, or -1 when the filter has no such method. */
int sx_filter_call_method(SxFilter *filter, unsigned int id, void *arg);
/* Connects output pin1 of f1 to input pin2 of f2 (pins 0 to 3); 0, or -1 when a pin is taken or out of range.
 * Graphs are linked and unlinked while no ticker runs them. */
int sx_filter_link(SxFilter *f1, int pin1, SxFilter *f2, int pin2);
int sx_filter_unlink(SxFilter *f1, int pin1, SxFilter *f2, int pin2);
/* Frees a filter that no ticker runs (a filter still attached is detached first). */
void sx_filter_destroy(SxFilter *filter);
/* A ticker: a thread that runs the graph it is attached to every 10 ms. */
SxTicker *sx_ticker_new(void);
/* Runs the whole graph connected to the filter; 0, or -1 when the ticker already runs a graph. */
int sx_ticker_attach(SxTicker *ticker, SxFilter *filter);
/* Stops the graph of the filter; 0, or -1 when the ticker does not run that graph. */
int sx_ticker_detach(SxTicker *ticker, SxFilter *filter);
void sx_ticker_destroy(SxTicker *ticker);

#ifdef __cplusplus
}

#include <memory>
namespace talvio {
class Core;
/* The C object of a core (valid while the core lives). */
talvio_core_t *toC(const std::shared_ptr<Core> &core);
} // namespace talvio
#endif

#endif
