#pragma once
// The groups of a playlist. A channel names its groups in its group-title,
// several of them apart by ";", or else in an #EXTGRP line; the playlist's
// groups are the distinct names in the order they first appear, each with
// the channels in it.
//
// Outside input can be absurd: a name of ten thousand characters, or every
// channel in hundreds of groups. Names are cut and each channel keeps a
// bounded number of groups; each name is stored once, and each group holds
// channel numbers only.
#include "search/channel_texts.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>
#include <vector>

namespace search {

// Longer group names are cut there.
constexpr qsizetype MaxGroupLength = 256;
// A channel's groups beyond this many are not kept.
constexpr int MaxGroupsPerChannel = 32;

struct Group {
    QString name;
    std::vector<int> channels;  // ascending
};

// The group names of a channel: those of `groupTitle`, apart by ";" and
// trimmed, or when it names none, those of `extGrp`; empty names left out.
QStringList SplitGroups(QStringView groupTitle, QStringView extGrp);

// The distinct groups of the channels `channels` (numbered from 0), in the
// order they first appear.
std::vector<Group> CollectGroups(std::span<const ChannelTexts> channels);

}  // namespace search
