#pragma once

// Round trips through the program's own files: a dataset exported with the export's default
// settings, read back with the import's, and imported into a table.

#include "data/export/csvsettingfrm.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msimplexmlexporter.h"
#include "data/export/xmlsettingfrm.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importthread.h"
#include "data/import/xmldatapacketreader.h"
#include "support/errorboxes.h"

#include <memory>
#include <vector>

namespace RoundTrip
{

enum class Format { Csv, XmlElements, XmlAttributes };

// The rows of Query written to File in the format with the export's settings, and a reader
// of the file with the import's defaults and the Boolean texts the export wrote.
inline std::unique_ptr<TMDataPacketReader>
ExportAndOpen(Format F, TDataSet &Query, const QString &File, TImportFormatSettings &Formats)
{
    const auto booleans = [&](const TFormatSettingFrame &Settings) {
        Formats.BooleanTrue = Settings.GetBooleanTrue();
        Formats.BooleanFalse = Settings.GetBooleanFalse();
    };
    if (F == Format::Csv) {
        TCSVSettingFrame settings;
        booleans(settings);
        TMCSVExporter exporter;
        settings.ApplyTo(exporter);
        exporter.Dataset = &Query;
        exporter.FileName = File;
        exporter.Execute();
        return TCSVDataPacketReader::CreateFromFile(File, true, settings.GetFieldDelimiter(),
                                                    settings.GetTextQualifier(),
                                                    settings.GetRowDelimiter());
    }
    const bool attributes = F == Format::XmlAttributes;
    TXMLSettingFrame settings;
    booleans(settings);
    settings.SetFieldAsAttributes(attributes);
    TMSimpleXMLExporter exporter;
    settings.ApplyTo(exporter);
    exporter.Dataset = &Query;
    exporter.FileName = File;
    exporter.Execute();
    auto xml = TXMLDataPacketReader::CreateFromFile(File);
    xml->SetFieldAsAttributes(attributes);
    xml->SetRowNode(xml->GetRowCandidates().value(0));
    return xml;
}

// Imports what Reader reads into Table, each field into the column of its name.
inline TImportResult Import(TMConnection &Connection, const QString &Table,
                            TMDataPacketReader &Reader, const QStringList &Names,
                            std::unique_ptr<TImportFormatSettings> Formats, QStringList &Boxes)
{
    auto mapping = std::make_unique<TImportFieldDefs>();
    std::vector<std::unique_ptr<TImportFieldDef>> defs;
    for (const QString &n : Names) {
        auto def = std::make_unique<TImportFieldDef>();
        def->SourceName = def->TargetName = n;
        mapping->append(def.get());
        defs.push_back(std::move(def));
    }
    Reader.SetFieldDefs(std::move(mapping));
    Reader.SetFormatSettings(std::move(Formats));
    auto *thread = new TImportThread;
    thread->Connection = &Connection;
    thread->TableName = Table;
    thread->Reader = &Reader;
    ErrorBoxes boxes;
    thread->Execute();
    const TImportResult result = thread->Result();
    delete thread;
    Boxes = boxes.Texts;
    return result;
}

} // namespace RoundTrip
